/*
 * Places nine radio buttons, from a geometry table, inside a boxed frame. Index i of m_choices is
 * tied to entry i of BackgroundMusicFiles. Saving looks for the checked button and plays that file
 * from the data folder with endless repeat. Exiting only closes the window.
 */
#include "app/MusicSettingsWindow.h"

#include "platform/media/Media.h"
#include "platform/system/ProgramServices.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DrawingBoard.h"
#include "platform/widgets/ProgramIcon.h"
#include "platform/widgets/WindowSkin.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

using namespace platform;

namespace {

// These are frame coordinates, one per radio button in creation order. The constructor's loop
// reads exactly nine entries.
const QRect kChoiceGeometry[] = {{16, 13, 80, 24}, {120, 12, 80, 24}, {218, 11, 62, 24},
                                 {17, 52, 80, 24}, {120, 53, 80, 24}, {219, 53, 53, 24},
                                 {18, 92, 80, 24}, {120, 92, 80, 24}, {221, 92, 51, 24}};

} // namespace

const QList<QString> &BackgroundMusicFiles()
{
    // Order matters: entry i is the file for the radio button at index i, so checking "音乐3" plays
    // "75.mid".
    static const QList<QString> files = {"51.mid",  "501.mid", "75.mid",  "124.mid", "716.mid",
                                         "709.mid", "524.mid", "513.mid", "359.mid"};
    return files;
}

MusicSettingsWindow::MusicSettingsWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("音乐窗口"));
    setWindowIcon(ProgramIcon());
    setFixedSize(349, 242);
    move(50, 50);
    画板1 = MakeControl<DrawingBoard>(this, "画板1", {240, 8, 24, 24});
    auto *frame = MakeControl<QFrame>(this, "外形框1", {24, 41, 288, 128});
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Radio buttons of one parent form one group; they are created with none selected.
    for (int i = 0; i < 9; ++i) {
        // Gives the object names 单选框1 to 单选框9.
        const QByteArray name = "单选框" + QByteArray::number(i + 1);
        m_choices.append(MakeControl<QRadioButton>(frame, name.constData(), kChoiceGeometry[i],
                                                   QStringLiteral("音乐%1").arg(i + 1)));
    }
    按钮1 = MakeControl<QPushButton>(this, "按钮1", {32, 185, 80, 24}, QStringLiteral("保存设置"));
    按钮2 = MakeControl<QPushButton>(this, "按钮2", {224, 185, 80, 24}, QStringLiteral("退出"));
    connect(按钮1, &QPushButton::clicked, this, &MusicSettingsWindow::on按钮1Clicked);
    connect(按钮2, &QPushButton::clicked, this, &QWidget::close);

    ApplyWindowSkin(this, 画板1, SilverSkin);
}

void MusicSettingsWindow::on按钮1Clicked()
{
    // When nothing is checked, nothing plays and any music already running goes on. The buttons
    // share a parent, so at most one is checked and PlayMidi is called at most once.
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i]->isChecked())
            PlayMidi(DataFolder() + BackgroundMusicFiles()[i], kRepeatWithoutEnd);
}

MusicSettingsWindow *OpenMusicSettingsWindow()
{
    // The returned pointer becomes invalid after the window closes, since it deletes itself.
    auto *window = new MusicSettingsWindow;
    window->show();
    return window;
}
