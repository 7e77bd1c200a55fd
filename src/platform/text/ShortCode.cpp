#include "platform/text/ShortCode.h"

#include "platform/text/GbkText.h"
#include "platform/text/PinyinService.h"

#include <algorithm>

namespace platform {

QString MakeShortCode(const QString &name)
{
    using platform::PinyinService;
    const QByteArray gbk = platform::ToGbk(name);
    QString code;
    code.reserve(gbk.size() / 2 + 1);
    // Pieces behind the end of the bytes are empty and add nothing, so the walk stops at the end.
    for (qsizetype at = 0; at < gbk.size(); at += 2) {
        const QByteArray piece = QByteArray::fromRawData(gbk.constData() + at, std::min<qsizetype>(2, gbk.size() - at));
        const QString initial = PinyinService::InitialOf(piece, PinyinService::PronunciationCount(piece));
        if (!initial.isEmpty())
            code += initial.front();
    }
    return code;
}

} // namespace platform
