#pragma once
// Filling the label printout (template "bqdy.grd"): a title and the company's name and address, then one
// label of seven lines per customer, numbered 【k】, every field behind its caption, every other line shaded.
#include <QString>

namespace platform {
class ReportSource;
}

namespace printing {

constexpr int kLabelShade = 12632256; // silver

// Fills the loaded template with the labels of every customer, in record order: label k in rows 8k − 5 to
// 8k + 1, the row after it left empty. A field that is not text raises the record store's error.
void FillLabels(platform::ReportSource &source);

} // namespace printing
