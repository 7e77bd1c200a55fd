#pragma once
#include <QIcon>

// The nine 32 × 32 toolbar pictures, drawn by the program, in toolbar order.
QIcon ToolbarPicture(int index);
