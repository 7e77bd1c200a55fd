/*
 * Keeps the last completion and the letters typed to reach it between edits, so that afterEdit can
 * tell typing on from deleting back.
 */
#include "records/editor/RegionCompletion.h"

#include "platform/text/PinyinService.h"

namespace records {
namespace {

QString completed(const QString &typed, const QStringList &regions)
{
    QString text = typed;
    if (typed.isEmpty())
        return text;
    // Every region is tried in turn against the text so far, and a match replaces that text, so
    // the last match in the chain wins.
    for (const QString &region : regions)
        if (platform::PinyinService::InputLettersMatch(text, region, true))
            text = region;
    return text;
}

} // namespace

QString RegionCompletion::afterEdit(const QString &edited, const QStringList &regions)
{
    // continuing: the edit extends the last completion, as "北京j" does after "北京".
    const bool continuing =
        !m_completion.isEmpty() && edited.size() > m_completion.size() && edited.startsWith(m_completion);
    const bool deleting =
        !m_completion.isEmpty() && edited.size() < m_completion.size() && m_completion.startsWith(edited);
    QString typed = edited;
    QString text = edited;
    if (continuing) {
        typed = m_typedLetters + edited.mid(m_completion.size());
        text = completed(typed, regions);
    }
    // Reached when the edit was not continuing, or when continuing completed nothing; a deletion
    // skips it, so the shortened text is kept as it is.
    if (!deleting && text == typed) {
        typed = edited;
        text = completed(edited, regions);
    }
    m_completion = text;
    m_typedLetters = typed;
    return text;
}

void RegionCompletion::forget()
{
    m_completion.clear();
    m_typedLetters.clear();
}

} // namespace records
