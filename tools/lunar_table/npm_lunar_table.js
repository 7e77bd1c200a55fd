// Prints the lunar table rows for the lunar years 1881..2060 as an npm calendar library computes them, in the
// same 20-digit format as icu_lunar_table.cpp, by converting every day from 1881-01-01 to 2061-12-31.
// Rows a library cannot cover whole are left out.
// Usage: node npm_lunar_table.js lunar-javascript|tyme4ts|solarlunar   (with the package installed: npm install in this folder)
'use strict';

function converter(name) {
    if (name === 'lunar-javascript') {
        const { Solar } = require('lunar-javascript');
        return (y, m, d) => {
            const l = Solar.fromYmd(y, m, d).getLunar();
            return { month: Math.abs(l.getMonth()), leap: l.getMonth() < 0, day: l.getDay() };
        };
    }
    if (name === 'tyme4ts') {
        const { SolarDay } = require('tyme4ts');
        return (y, m, d) => {
            const l = SolarDay.fromYmd(y, m, d).getLunarDay();
            const withLeap = l.getLunarMonth().getMonthWithLeap();
            return { month: Math.abs(withLeap), leap: withLeap < 0, day: l.getDay() };
        };
    }
    if (name === 'solarlunar') { // the widely copied 1900..2100 table
        const solarlunar = require('solarlunar').default;
        return (y, m, d) => {
            if (y < 1900 || y > 2100) return null;
            const l = solarlunar.solar2lunar(y, m, d);
            return { month: l.lMonth, leap: l.isLeap, day: l.lDay };
        };
    }
    throw new Error('unknown library ' + name);
}

function monthCode(length, leapLength) {
    const base = length === 30 ? 1 : 0;
    if (!leapLength) return base;
    return base + (leapLength === 29 ? 4 : 5) + (base ? 3 : 0);
}

const toLunar = converter(process.argv[2] || 'lunar-javascript');
const pad = (n, w) => String(n).padStart(w, '0');
let newYear = null;
let lengths = [], leapLengths = [], covered = true;
for (let t = Date.UTC(1881, 0, 1); t <= Date.UTC(2061, 11, 31); t += 86400000) {
    const g = new Date(t);
    const y = g.getUTCFullYear(), m = g.getUTCMonth() + 1, d = g.getUTCDate();
    const l = toLunar(y, m, d) || { month: 0, leap: false, day: 0 };
    const isNewYear = l.month === 1 && !l.leap && l.day === 1;
    if (isNewYear && newYear && covered && newYear.y >= 1881 && newYear.y <= 2060) {
        let row = pad(newYear.y, 4) + pad(newYear.m, 2) + pad(newYear.d, 2);
        for (let i = 1; i <= 12; ++i) row += monthCode(lengths[i], leapLengths[i]);
        console.log(row);
    }
    if (isNewYear) {
        newYear = { y, m, d };
        lengths = []; leapLengths = []; covered = true;
    }
    if (l.day === 0) covered = false;
    if (newYear) (l.leap ? leapLengths : lengths)[l.month] = l.day;
}
