/*
 * Keeps UTF-8 bytes beside the message so what() returns lasting text.
 */
#include "platform/system/PlatformError.h"

namespace platform {

PlatformError::PlatformError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

} // namespace platform
