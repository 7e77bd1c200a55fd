#include "support/TestSupport.h"

#include "app/SharedValues.h"
#include "platform/ProgramServices.h"
#include "platform/RecordStore.h"
#include "app/DataFolderSetup.h"

#include <QDir>
#include <QTest>

ScriptedMessages::ScriptedMessages() { platform::SetMessageService(this); }
ScriptedMessages::~ScriptedMessages() { platform::SetMessageService(nullptr); }

int ScriptedMessages::show(const QString &text, const QString &title, int flags)
{
    shown.append({text, title, flags});
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: \"%1\" (%2)").arg(text, title)), __FILE__,
                     __LINE__);
        return platform::AnswerCancel;
    }
    return m_answers.takeFirst();
}

ProgramFolderFixture::ProgramFolderFixture(bool createDataFolder)
{
    platform::SetRunDirectory(m_dir.path());
    shared::DataFolder = dataFolder();
    shared::ProgramFolder = runDirectory();
    if (createDataFolder)
        EnsureDataFolder(dataFolder());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    platform::RecordStore::instance().CloseAllTables();
    platform::SetRunDirectory({});
}

QString ProgramFolderFixture::runDirectory() const { return m_dir.path() + "/"; }
QString ProgramFolderFixture::dataFolder() const { return runDirectory() + "data/"; }

RecordedProgramEnd::RecordedProgramEnd()
{
    platform::SetProgramEnder([this](int code) { codes.append(code); });
}
RecordedProgramEnd::~RecordedProgramEnd() { platform::SetProgramEnder({}); }

FixedClock::FixedClock(const QDateTime &now) : m_now(std::make_shared<QDateTime>(now))
{
    platform::SetClock([now = m_now] { return *now; });
}
FixedClock::~FixedClock() { platform::SetClock({}); }
