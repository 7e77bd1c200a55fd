/*
 * Builds each layout once, on the first call, into a function-local static and returns a reference
 * that stays valid for the rest of the program. The main page lists every rectangle by hand, while
 * the add-record window derives its rows from one table of tops.
 */
#include "records/editor/RecordPanelLayout.h"

const RecordPanelLayout &MainPageLayout()
{
    static const RecordPanelLayout layout = [] {
        RecordPanelLayout l;
        // The board is placed in the page's coordinates; every rectangle after it except the
        // button frame is in the board's coordinates.
        l.board = {8, 39, 575, 381};
        l.labels = {QRect(13, 2, 57, 24), {13, 28, 58, 25},  {26, 51, 48, 24},  {14, 77, 56, 23},  {3, 102, 72, 24},
                    {9, 127, 64, 24},     {9, 153, 63, 24},  {15, 179, 55, 24}, {39, 204, 38, 24}, {15, 230, 59, 24},
                    {15, 256, 64, 24},    {15, 276, 64, 33}, {16, 305, 59, 24}, {39, 342, 35, 24}};
        l.inputs = {QRect(77, 1, 480, 24), {77, 26, 480, 24},  {77, 51, 217, 24},  {77, 76, 217, 24},
                    {77, 101, 217, 24},    {77, 126, 217, 25}, {77, 152, 217, 24}, {77, 177, 217, 25},
                    {77, 203, 217, 25},    {77, 229, 217, 25}, {77, 255, 217, 24}, {77, 279, 217, 25},
                    {77, 305, 112, 23},    {77, 329, 479, 46}};
        l.searchButton = {190, 305, 80, 23};
        l.photoBox = {366, 59, 191, 172};
        l.addPhoto = {357, 238, 88, 24};
        l.clearPhoto = {468, 239, 80, 24};
        l.levelFilter = {366, 260, 192, 67};
        l.buttonFrame = {8, 422, 592, 50};
        l.buttonTop = 9;
        // Slots follow the button order of buttonLeft's declaration, about 71 pixels apart.
        l.buttonLeft = {10, 81, 152, 222, 293, 364, 435, 506};
        return l;
    }();
    return layout;
}

const RecordPanelLayout &AddRecordWindowLayout()
{
    static const RecordPanelLayout layout = [] {
        RecordPanelLayout l;
        l.board = {0, 0, 613, 535};
        // tops[i] is the top of both label i and input i, so each label sits level with its input.
        const int tops[14] = {44, 69, 94, 119, 144, 169, 195, 220, 246, 272, 298, 322, 348, 372};
        for (int i = 0; i < 14; ++i) {
            // Worked widths: rows 0 and 1 are 480, row 10 is 219, row 12 is 112, row 13 is 479 and
            // 46 high; every other row is 217, e.g. row 5 gives {82, 169, 217, 24}.
            const int width = i < 2 ? 480 : i == 10 ? 219 : i == 12 ? 112 : i == 13 ? 479 : 217;
            l.inputs[size_t(i)] = {82, tops[i], width, i == 13 ? 46 : 24};
            l.labels[size_t(i)] = {4, tops[i], 76, 24};
        }
        l.searchButton = {195, 348, 80, 23};
        l.photoBox = {315, 115, 248, 216};
        l.addPhoto = {323, 342, 88, 24};
        l.clearPhoto = {472, 341, 80, 24};
        // No levelFilter rectangle is set here; the panel builds the level filter only on the main
        // page.
        l.buttonFrame = {8, 436, 592, 64};
        l.buttonTop = 17;
        l.buttonLeft = {10, 81, 152, 223, 294, 365, 436, 507};
        return l;
    }();
    return layout;
}
