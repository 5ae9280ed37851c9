/*
 * Fills a fixed-width record field by field, starting from blanks. Each writer checks and formats
 * its value to the exact width and hands it to coloca, the one place that changes the bytes; Data,
 * Valor and the integer Num go through the digit version of Num first. A refused field throws
 * before the record is touched, and the writers return the record itself so calls can be chained.
 */
#include "payments/boleto/LinhaCnab.h"

#include "payments/boleto/ErrosBoleto.h"

namespace boleto {

// On false, `saida` holds the part converted before the refused character, so use it only on true.
// It is cleared before `texto` is read, so the two must be different strings.
bool TextoCnab(const QString& texto, QString& saida)
{
    saida.clear();
    // The decomposition splits É into E and a combining accent, which the loop then drops. It can
    // also lengthen a text, as one ellipsis character becomes three dots.
    const QString d = texto.normalized(QString::NormalizationForm_KD);
    for (QChar c : d) {
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        const ushort u = c.unicode();
        if (u == '\t' || u == '\r' || u == '\n') {
            saida += QLatin1Char(' ');
            continue;
        }
        if (u < 0x20 || u > 0x7E) return false;
        saida += c.toUpper();
    }
    return true;
}

TLinhaCnab::TLinhaCnab(int tamanho, QString dono) : m_linha(tamanho, ' '), m_dono(std::move(dono)) {}

void TLinhaCnab::recusa(const char* campo, const QString& motivo) const
{
    throw EBoleto(m_dono + QStringLiteral(", campo \"") + QString::fromUtf8(campo) + QStringLiteral("\": ") + motivo);
}

void TLinhaCnab::coloca(int pos, int tam, const QByteArray& v, const char* campo)
{
    // Requiring exactly `tam` bytes keeps the replacement from changing the record's length and
    // shifting later columns. Overlap is not tested: a later write replaces an earlier one.
    if (pos < 1 || tam < 1 || pos + tam - 1 > m_linha.size() || v.size() != tam)
        recusa(campo, QStringLiteral("posição %1 com %2 caracteres fora do registro.").arg(pos).arg(tam));
    m_linha.replace(pos - 1, tam, v);
}

TLinhaCnab& TLinhaCnab::Num(int pos, int tam, const QString& digitos, const char* campo)
{
    for (QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) recusa(campo, QStringLiteral("\"%1\" não é número.").arg(digitos));
    if (digitos.size() > tam)
        recusa(campo, QStringLiteral("\"%1\" não cabe em %2 posições.").arg(digitos).arg(tam));
    // An empty text becomes all zeros, which Data relies on for an empty date.
    coloca(pos, tam, digitos.rightJustified(tam, QLatin1Char('0')).toLatin1(), campo);
    return *this;
}

TLinhaCnab& TLinhaCnab::Num(int pos, int tam, qint64 valor, const char* campo)
{
    if (valor < 0) recusa(campo, QStringLiteral("valor negativo %1.").arg(valor));
    return Num(pos, tam, QString::number(valor), campo);
}

TLinhaCnab& TLinhaCnab::Valor(int pos, int tam, Currency valor, const char* campo, int casas)
{
    if (valor < Currency()) recusa(campo, QStringLiteral("valor negativo %1.").arg(valor.toString(2)));
    // raw has four places: keep `casas` of them.
    const Currency r = valor.roundTo(casas);
    qint64 v = r.raw();
    // With two places, 12.34 is raw 123400 and two divisions leave 1234. The rounding came first,
    // so only zeros are dropped.
    for (int i = casas; i < 4; ++i) v /= 10;
    const QString d = QString::number(v);
    if (d.size() > tam)
        recusa(campo, QStringLiteral("o valor %1 não cabe em %2 posições.").arg(valor.toString(casas)).arg(tam));
    return Num(pos, tam, d, campo);
}

TLinhaCnab& TLinhaCnab::Txt(int pos, int tam, const QString& texto, const char* campo, bool cortar)
{
    QString s;
    if (!TextoCnab(texto, s)) recusa(campo, QStringLiteral("\"%1\" tem caractere que o arquivo não aceita.").arg(texto));
    s = s.trimmed();
    // Measured after conversion and trimming, because both can change the length.
    if (s.size() > tam) {
        if (!cortar) recusa(campo, QStringLiteral("\"%1\" não cabe em %2 posições.").arg(s).arg(tam));
        s.truncate(tam);
    }
    coloca(pos, tam, s.leftJustified(tam, QLatin1Char(' ')).toLatin1(), campo);
    return *this;
}

TLinhaCnab& TLinhaCnab::Inscricao(int pos, int tam, const QString& texto, const char* campo)
{
    QString s;
    // Punctuation and non-ASCII characters are skipped, not refused, so a formatted number can be
    // passed as it is. Letters may remain, which is why this bypasses Num.
    for (QChar c : texto)
        if (c.isLetterOrNumber() && c.unicode() < 0x80) s += c.toUpper();
    if (s.size() > tam) recusa(campo, QStringLiteral("\"%1\" não cabe em %2 posições.").arg(s).arg(tam));
    coloca(pos, tam, s.rightJustified(tam, QLatin1Char('0')).toLatin1(), campo);
    return *this;
}

TLinhaCnab& TLinhaCnab::Data(int pos, int tam, const QDate& data, const char* campo)
{
    if (tam != 6 && tam != 8) recusa(campo, QStringLiteral("data com %1 posições.").arg(tam));
    if (!data.isValid()) return Num(pos, tam, QString(), campo);
    // The range keeps the year at four digits, so the text matches the width: 05/03/2025 becomes
    // 05032025, or 050325 with six positions.
    if (data.year() < 1900 || data.year() > 2099) recusa(campo, QStringLiteral("data %1 fora do intervalo.").arg(data.toString()));
    return Num(pos, tam, data.toString(tam == 8 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")), campo);
}

} // namespace boleto
