#pragma once
// Where the record panel's controls stand: on the main window's first page (in the tab control's
// coordinates) or filling the add-record window.
#include <QRect>
#include <array>

struct RecordPanelLayout {
    QRect board;                  // holds the inputs; the rectangles below but the button frame are inside it
    std::array<QRect, 14> labels; // in field order
    std::array<QRect, 14> inputs; // in field order
    QRect searchButton, photoBox, addPhoto, clearPhoto, levelFilter;
    QRect buttonFrame;
    int buttonTop = 0;
    std::array<int, 8> buttonLeft{}; // 继续 保存 浏览上一个 浏览下一个 修改 删除 打印 退出
};

const RecordPanelLayout &MainPageLayout();
const RecordPanelLayout &AddRecordWindowLayout();
