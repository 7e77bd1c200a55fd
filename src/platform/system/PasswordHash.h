#pragma once
// Salted Argon2id password hashes (libsodium). Only the hash string is ever stored.
#include <QString>

namespace platform {

QString HashPassword(const QString &password);
bool VerifyPassword(const QString &password, const QString &hash);
// Whether the text is a well-formed hash string of this kind, whatever password it holds.
bool IsPasswordHash(const QString &hash);

} // namespace platform
