#pragma once
// The region box's completion, without the box: typed pinyin letters complete to the region they stand for.
// Each region of the list in turn that the text matches by its input letters replaces it, and the following
// regions are compared with the new text. Completion works on what the operator typed: letters typed behind a
// completed region go on with the letters typed before it, so that "b" then "j" completes as "bj" does rather
// than comparing "北京j"; when that matches nothing, the box's own text is completed. Deleting back from a
// completion never completes, or a completed region could not be shortened.
#include <QString>
#include <QStringList>

namespace records {

class RegionCompletion {
public:
    // The text the box is to show after the operator edited its text into `edited`; `regions` are its items.
    QString afterEdit(const QString &edited, const QStringList &regions);
    // A text the program put into the box (a region shown, the box cleared) is no completion to type on.
    void forget();

private:
    QString m_completion;   // the box's text as the last completion left it
    QString m_typedLetters; // what the operator typed to get it
};

} // namespace records
