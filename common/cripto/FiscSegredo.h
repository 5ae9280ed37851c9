#pragma once
#include <QByteArray>

// Enciphering of the secrets the engine keeps: passwords and tokens in memory and in
// settings files. AES-256-GCM through OpenSSL; nothing here ever logs a value.
namespace FiscSegredo {

// Random bytes from OpenSSL's generator.
QByteArray Aleatorio(int n);

// Cipher text with a raw 32-byte key (memory custody): nonce(12) | data | tag(16).
QByteArray CifrarComChave(const QByteArray& claro, const QByteArray& chave32);
// False when the key does not fit or the text was altered.
bool DecifrarComChave(const QByteArray& cifrado, const QByteArray& chave32, QByteArray& claro);

// For settings files: the key is derived from a user's passphrase (PBKDF2-HMAC-SHA256
// with a random salt per value). Result: "AESGCM1:" + Base64(salt | nonce | data | tag).
QByteArray CifrarTexto(const QByteArray& claro, const QByteArray& senhaChave);
// True when `texto` has the form above.
bool EhTextoCifrado(const QByteArray& texto);
// False when the passphrase is wrong or the text is damaged.
bool DecifrarTexto(const QByteArray& texto, const QByteArray& senhaChave, QByteArray& claro);

} // namespace FiscSegredo
