#include "platform/widgets/ControlDefaults.h"

#include "platform/widgets/ControlStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

namespace platform {
namespace {

bool g_installed = false;
bool g_translated = false;

bool loadQtTranslations()
{
    // qt_zh_CN names the catalogues of every Qt module installed (qtbase, qtmultimedia, ...) and loads them.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void installWhenWidgetsExist()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        InstallControlDefaults();
}

// Every program and test that makes controls links this file, so each of them gets the same application-wide
// defaults as soon as its application object exists.
Q_COREAPP_STARTUP_FUNCTION(installWhenWidgetsExist)

} // namespace

void KeepTypedText(QComboBox *box)
{
    box->setInsertPolicy(QComboBox::NoInsert);
    if (box->isEditable() && box->completer())
        box->setCompleter(nullptr);
}

void ApplyControlDefaults(QWidget *control)
{
    if (auto *box = qobject_cast<QComboBox *>(control)) {
        KeepTypedText(box);
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        button->setAutoDefault(false);
        button->setDefault(false);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setTextFormat(Qt::PlainText);
    }
}

// Text that Qt would take for markup goes escaped, in a paragraph that keeps its spaces and line breaks; any
// other text stays plain, which every tooltip shows literally (also a tray icon's outside Qt's own drawing).
QString PlainToolTip(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!Qt::mightBeRichText(lines))
        return lines;
    return QStringLiteral("<p style='white-space:pre'>") + lines.toHtmlEscaped() + QStringLiteral("</p>");
}

void InstallControlDefaults()
{
    if (g_installed)
        return;
    g_installed = true;
    auto *style = new ControlStyle;
    QApplication::setStyle(style);
    QPalette palette = style->standardPalette();
    style->polish(palette);
    QApplication::setPalette(palette);
    g_translated = loadQtTranslations();
}

bool QtTranslationsLoaded()
{
    return g_translated;
}

} // namespace platform
