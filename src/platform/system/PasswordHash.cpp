/*
 * Wraps libsodium's password-hash string functions with interactive cost limits, passing passwords
 * as UTF-8 and hash strings as Latin-1 text. Each entry point first makes sure the library is
 * initialised and raises when it could not be.
 */
#include "platform/system/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace platform {
namespace {

void ensureSodium()
{
    // The static runs sodium_init only once; a failure is remembered and raised again on every
    // later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString HashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &password, const QString &hash)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray stored = hash.toLatin1();
    // Empty text, or text too long to fit the hash buffer, is rejected before the library reads
    // it.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool IsPasswordHash(const QString &hash)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    // The round-trip comparison rejects text holding characters outside Latin-1, which toLatin1
    // would have altered.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES || QString::fromLatin1(stored) != hash)
        return false;
    // Answers -1 for a text that is no hash string of the algorithm; 0 or 1 tell whether its cost is current.
    return crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

} // namespace platform
