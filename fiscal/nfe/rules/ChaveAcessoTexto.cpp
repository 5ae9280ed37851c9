/*
 * Recognises access keys by their shape and pulls the first one out of free text. The extractor
 * splits the text into runs and leaves the test of each 44-character window to the validator.
 */
#include "fiscal/nfe/rules/ChaveAcessoTexto.h"

namespace uChaveAcessoTexto {

namespace {
bool digito(QChar c)
{
    // Compares with ASCII bounds; QChar::isDigit would also accept digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool maiuscula(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
} // namespace

bool ChaveAcessoValida(const QString& texto)
{
    if (texto.size() != 44) return false;
    for (int i = 0; i < 44; ++i) {
        const QChar c = texto.at(i);
        // The index is zero-based: 6 to 19 are the key's positions 7 to 20.
        const bool ok = (i >= 6 && i < 20) ? (digito(c) || maiuscula(c)) : digito(c);
        if (!ok) return false;
    }
    return true;
}

QString ExtrairChaveAcesso(const QString& texto)
{
    const int n = texto.size();
    int i = 0;
    while (i < n) {
        if (!digito(texto.at(i)) && !maiuscula(texto.at(i))) {
            ++i;
            continue;
        }
        int fim = i;
        while (fim < n && (digito(texto.at(fim)) || maiuscula(texto.at(fim)))) ++fim;
        // A run of 46 characters gives three windows, a run under 44 none.
        for (int inicio = i; inicio + 44 <= fim; ++inicio) {
            const QString janela = texto.mid(inicio, 44);
            if (ChaveAcessoValida(janela)) return janela;
        }
        i = fim;
    }
    return QString();
}

} // namespace uChaveAcessoTexto
