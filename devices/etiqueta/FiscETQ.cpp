/*
 * Builds a thermal label as printer commands in memory and sends it in a single write. Ativar
 * opens the port and empties m_corpo, the printing methods append fields to it, and Imprimir puts
 * it between Inicio and Fim, clears it and sends the whole. Fields are encoded with the language
 * and resolution in force when they are added, while Inicio and Fim read the settings at sending
 * time. Modelo and DPI must therefore be set before the first field and stay unchanged until
 * Imprimir.
 */
#include "devices/etiqueta/FiscETQ.h"

#include "common/base/Validadores.h"

#include <algorithm>

namespace {
QByteArray num(int v)
{
    return QByteArray::number(v);
}
// A number of exactly `digitos` characters, for commands whose fields have no separators: 35 with
// 4 digits gives "0035". Negative values become zeros.
QByteArray fixo(int v, int digitos)
{
    return QByteArray::number(std::max(0, v)).rightJustified(digitos, '0').right(digitos);
}
// Texts go in Latin-1, the code page these printers know; characters outside it become "?".
// Control characters (line breaks, STX, ESC...) would end or start a command: they are dropped.
QByteArray texto(const QString& t)
{
    QByteArray b = t.toLatin1();
    b.removeIf([](char c) {
        // Where char is signed, an accented byte such as 0xE7 is negative; without the cast it
        // would pass the "< 0x20" test and be dropped.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
    return b;
}
// EPL and PPLB data between double quotes: a quote or a backslash is escaped with a backslash.
QByteArray aspas(const QString& t)
{
    QByteArray b = texto(t);
    // Backslashes go first: done after the quotes, this would double the backslash that escapes
    // each quote and leave the quote bare.
    b.replace('\\', "\\\\");
    b.replace('"', "\\\"");
    return '"' + b + '"';
}
// ZPL field data: "^" and "~" would start a command; with them (or the hex mark "_") in the data
// the field is written in hexadecimal notation (^FH) with those characters as "_5E", "_7E", "_5F".
QByteArray campoZpl(const QByteArray& dados)
{
    if (!dados.contains('^') && !dados.contains('~') && !dados.contains('_')) return "^FD" + dados;
    QByteArray b = dados;
    // "_" goes first, because the next two replacements add underscores of their own: "A_B^"
    // becomes "A_5FB_5E".
    b.replace('_', "_5F");
    b.replace('^', "_5E");
    b.replace('~', "_7E");
    return "^FH_^FD" + b;
}
// The data of a Code 128: printable ASCII only.
QByteArray ascii(const QString& t)
{
    QByteArray b;
    for (const QChar c : t)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) b += char(c.unicode());
    return b;
}
QString digitos(const QString& codigo)
{
    QString d;
    for (const QChar c : codigo)
        if (c.isDigit()) d += c;
    return d;
}
} // namespace

TFiscETQ::TFiscETQ() = default;
TFiscETQ::~TFiscETQ() = default;

TEtqModelo TFiscETQ::ModeloPorNome(const QString& nome)
{
    const QString n = nome.trimmed();
    if (n.compare(QLatin1String("etqPpla"), Qt::CaseInsensitive) == 0) return TEtqModelo::etqPpla;
    if (n.compare(QLatin1String("etqPplb"), Qt::CaseInsensitive) == 0) return TEtqModelo::etqPplb;
    // The settings page stores "etqZPLI", older layouts "etqZPLII": both are ZPL II.
    if (n.compare(QLatin1String("etqZPLI"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("etqZPLII"), Qt::CaseInsensitive) == 0)
        return TEtqModelo::etqZPLI;
    if (n.compare(QLatin1String("etqEpl2"), Qt::CaseInsensitive) == 0) return TEtqModelo::etqEpl2;
    return TEtqModelo::etqNenhum;
}

// Whole dots per millimetre: 203 dpi / 25.4 is about 8, 300 dpi about 12 and 600 dpi about 24, so
// 10 mm is 80, 120 or 240 dots.
int TFiscETQ::Pontos(int mm) const
{
    switch (DPI) {
    case TEtqDPI::dpi300:
        return mm * 12;
    case TEtqDPI::dpi600:
        return mm * 24;
    case TEtqDPI::dpi203:
        break;
    }
    return mm * 8;
}

void TFiscETQ::Ativar()
{
    if (Modelo == TEtqModelo::etqNenhum)
        throw EFiscETQException(QStringLiteral("Modelo da impressora de etiquetas não definido"));
    // An open port is closed first, so calling Ativar again can reopen the same device.
    Desativar();
    try {
        auto porta = TPosPorta::Criar(Porta, 9600, TimeOutMs);
        porta->Abrir();
        // The port is kept only once Abrir has succeeded; after a failure m_porta stays null and
        // Ativo() is false.
        m_porta = std::move(porta);
    } catch (const EFiscException& e) {
        throw EFiscETQException(e.Message());
    }
    // Fields added before Ativar are discarded here, so the label has to be built after it.
    m_corpo.clear();
}

void TFiscETQ::Desativar()
{
    if (m_porta) {
        m_porta->Fechar();
        m_porta.reset();
    }
}

// The opening of the label, made anew from the current settings at each call. It ends where fields
// may start, so m_corpo can follow it directly; with no model it is empty.
QByteArray TFiscETQ::Inicio() const
{
    QByteArray r;
    switch (Modelo) {
    case TEtqModelo::etqPpla:
        // STX commands: metric units, memory cleared, then label formatting with its dot size, heat and
        // print speed (a letter: "A" 1 inch a second, each next letter half an inch more).
        r += "\x02m\r\n";
        if (LimparMemoria) r += "\x02Q\r\n";
        r += "\x02L\r\n";
        r += "D11\r\n";
        r += "H" + fixo(Temperatura, 2) + "\r\n";
        // Two letters per inch: speed 1 gives "A", 2 gives "C", 3 gives "E"; the clamp keeps the
        // result between "A" and "Z". At zero or below, no command goes out and the printer keeps
        // its own speed.
        if (Velocidade > 0) r += "P" + QByteArray(1, char('A' + std::clamp((Velocidade - 1) * 2, 0, 25))) + "\r\n";
        break;
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        // The empty line ends any command left unfinished in the printer, so that "N" is not read
        // as part of it.
        r += "\r\n";
        if (LimparMemoria) r += "N\r\n";
        // The same Temperatura has a different range in each language: two digits in PPLA, 0 to 15
        // here, -30 to 30 in ZPL.
        r += "D" + num(std::clamp(Temperatura, 0, 15)) + "\r\n";
        if (Velocidade > 0) r += "S" + num(Velocidade) + "\r\n";
        if (BackFeed == TEtqBackFeed::bfOn) r += "JF\r\n";
        if (BackFeed == TEtqBackFeed::bfOff) r += "JB\r\n";
        break;
    case TEtqModelo::etqZPLI:
        r += "^XA\r\n";
        if (LimparMemoria) r += "^MCY\r\n";
        r += "^LH0,0\r\n";
        r += "^MD" + num(std::clamp(Temperatura, -30, 30)) + "\r\n";
        if (Velocidade > 0) r += "^PR" + num(Velocidade) + "\r\n";
        if (BackFeed == TEtqBackFeed::bfOn) r += "~JSA\r\n";
        if (BackFeed == TEtqBackFeed::bfOff) r += "~JSO\r\n";
        break;
    case TEtqModelo::etqNenhum:
        break;
    }
    return r;
}

void TFiscETQ::ImprimirTexto(TEtqOrientacao orientacao, const QString& fonte, int multHorizontal, int multVertical,
                             int vertical, int horizontal, const QString& t)
{
    // The order of TEtqOrientacao is part of the output: PPLA takes the value plus one, EPL2 and
    // PPLB the value itself, and ZPL uses it as an index into N, B, I, R. Reordering the enum
    // would turn the printed fields.
    const int o = int(orientacao);
    const int mh = std::max(1, multHorizontal), mv = std::max(1, multVertical);
    switch (Modelo) {
    case TEtqModelo::etqPpla: {
        // rotation, font, multipliers, size, row and column in tenths of a millimetre, data.
        const QByteArray f = texto(fonte.trimmed().isEmpty() ? QStringLiteral("2") : fonte.trimmed()).left(1);
        // The fields follow each other without separators, so each needs its fixed width. "AB"
        // unrotated in font 2, unscaled, at vertical 5 and horizontal 10 gives
        // "121100000500100AB": 1, 2, 1, 1, 000, 0050, 0100, AB.
        m_corpo += num(o + 1) + f + num(std::min(mh, 9)) + num(std::min(mv, 9)) + "000" + fixo(vertical * 10, 4) +
                   fixo(horizontal * 10, 4) + texto(t) + "\r\n";
        break;
    }
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        // Here the horizontal position comes first, in dots: the same text at 203 dpi gives
        // A80,40,0,2,1,1,N,"AB".
        m_corpo += "A" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "," + num(o) + "," +
                   texto(fonte.trimmed().isEmpty() ? QStringLiteral("2") : fonte.trimmed()) + "," + num(mh) + "," +
                   num(mv) + ",N," + aspas(t) + "\r\n";
        break;
    case TEtqModelo::etqZPLI: {
        static const char rot[] = {'N', 'B', 'I', 'R'};
        // One character only, since the rotation letter follows the font name directly.
        const QByteArray f = texto(fonte.trimmed().isEmpty() ? QStringLiteral("0") : fonte.trimmed()).left(1);
        // ZPL takes a character size in dots, not a multiplier: the base is 3 mm high and 2 mm
        // wide, so at 203 dpi multipliers of 1 give 24 by 16 dots.
        m_corpo += "^FO" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "^A" + f + rot[o] + "," +
                   num(Pontos(3) * mv) + "," + num(Pontos(2) * mh) + campoZpl(texto(t)) + "^FS\r\n";
        break;
    }
    case TEtqModelo::etqNenhum:
        throw EFiscETQException(QStringLiteral("Modelo da impressora de etiquetas não definido"));
    }
}

void TFiscETQ::ImprimirBarrasEAN13(TEtqOrientacao orientacao, int barraLarga, int barraFina, int altura, int vertical,
                                   int horizontal, const QString& codigo, bool exibeCodigo)
{
    // Separators in the code are ignored. A 13th digit is dropped without being compared;
    // ImprimirBarras checks it through EhEAN13 before coming here.
    QString d = digitos(codigo);
    if (d.size() != 12 && d.size() != 13) throw EFiscETQException(QStringLiteral("EAN-13 inválido: ") + codigo);
    d = d.left(12); // the printer computes the check digit
    const int o = int(orientacao);
    // Widths are at least one dot and the wide bar is never thinner than the narrow one: 0 and 0
    // become 1 and 1.
    const int fina = std::max(1, barraFina), larga = std::max(fina, barraLarga);
    switch (Modelo) {
    case TEtqModelo::etqPpla:
        m_corpo += num(o + 1) + (exibeCodigo ? "F" : "f") + num(std::min(larga, 9)) + num(std::min(fina, 9)) +
                   fixo(altura * 10, 3) + fixo(vertical * 10, 4) + fixo(horizontal * 10, 4) + d.toLatin1() + "\r\n";
        break;
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        m_corpo += "B" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "," + num(o) + ",E30," + num(fina) +
                   "," + num(larga) + "," + num(Pontos(altura)) + "," + (exibeCodigo ? "B" : "N") + ",\"" +
                   d.toLatin1() + "\"\r\n";
        break;
    case TEtqModelo::etqZPLI: {
        static const char rot[] = {'N', 'B', 'I', 'R'};
        // Only the narrow width reaches the printer in ZPL, through ^BY; `larga` has no effect in
        // this branch.
        m_corpo += "^FO" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "^BY" + num(fina) + "^BE" + rot[o] +
                   "," + num(Pontos(altura)) + "," + (exibeCodigo ? "Y" : "N") + ",N^FD" + d.toLatin1() + "^FS\r\n";
        break;
    }
    case TEtqModelo::etqNenhum:
        throw EFiscETQException(QStringLiteral("Modelo da impressora de etiquetas não definido"));
    }
}

QByteArray TFiscETQ::TextoEntreAspas(const QString& t)
{
    return aspas(t);
}

// Twelve digits are accepted as they are, thirteen only with the right check digit. For
// 123456789012 that digit is 8, so 1234567890128 passes and 1234567890127 is printed as Code 128.
// Unlike ImprimirBarrasEAN13, separators inside the code are not accepted.
bool TFiscETQ::EhEAN13(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() != 12 && c.size() != 13) return false;
    for (const QChar ch : c)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return c.size() == 12 || Validadores::DigitoGTIN(c.left(12)) == c.at(12).digitValue();
}

void TFiscETQ::ImprimirBarras(TEtqOrientacao orientacao, int barraLarga, int barraFina, int altura, int vertical,
                              int horizontal, const QString& codigo, bool exibeCodigo)
{
    if (EhEAN13(codigo)) {
        ImprimirBarrasEAN13(orientacao, barraLarga, barraFina, altura, vertical, horizontal, codigo.trimmed(),
                            exibeCodigo);
        return;
    }
    // Characters outside printable ASCII are left out, not replaced, so "AÇ1" is encoded as "A1".
    const QByteArray d = ascii(codigo.trimmed());
    if (d.isEmpty()) return; // nothing a barcode could hold
    const int o = int(orientacao);
    const int fina = std::max(1, barraFina), larga = std::max(fina, barraLarga);
    switch (Modelo) {
    case TEtqModelo::etqPpla: {
        // Code 128 is type "E" ("e" without the digits); its data runs to the end of the line.
        m_corpo += num(o + 1) + (exibeCodigo ? "E" : "e") + num(std::min(larga, 9)) + num(std::min(fina, 9)) +
                   fixo(altura * 10, 3) + fixo(vertical * 10, 4) + fixo(horizontal * 10, 4) + d + "\r\n";
        break;
    }
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2: {
        // `d` is already ASCII, so the trip back through QString for aspas changes nothing but the
        // escaping.
        m_corpo += "B" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "," + num(o) + ",1," + num(fina) +
                   "," + num(larga) + "," + num(Pontos(altura)) + "," + (exibeCodigo ? "B" : "N") + "," +
                   aspas(QString::fromLatin1(d)) + "\r\n";
        break;
    }
    case TEtqModelo::etqZPLI: {
        static const char rot[] = {'N', 'B', 'I', 'R'};
        m_corpo += "^FO" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "^BY" + num(fina) + "^BC" + rot[o] +
                   "," + num(Pontos(altura)) + "," + (exibeCodigo ? "Y" : "N") + ",N,N" + campoZpl(d) + "^FS\r\n";
        break;
    }
    case TEtqModelo::etqNenhum:
        throw EFiscETQException(QStringLiteral("Modelo da impressora de etiquetas não definido"));
    }
}

// The closing of the label. The copy count has to come before the command that ends the format (E,
// ^XZ); fewer than one copy counts as one, and a zero or negative `avanco` adds nothing.
QByteArray TFiscETQ::Fim(int copias, int avanco) const
{
    const int n = std::max(1, copias);
    QByteArray r;
    switch (Modelo) {
    case TEtqModelo::etqPpla:
        r += "Q" + fixo(n, 4) + "\r\nE\r\n";
        // The literal is split because "F" is a hexadecimal digit: written as one, "\x02F" would
        // be the single character 0x2F instead of STX and "F".
        for (int i = 0; i < avanco; ++i)
            r += "\x02"
                 "F\r\n";
        break;
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        r += "P" + num(n) + "\r\n";
        // Each extra label is an empty image buffer printed once.
        for (int i = 0; i < avanco; ++i) r += "\r\nN\r\nP1\r\n";
        break;
    case TEtqModelo::etqZPLI:
        r += "^PQ" + num(n) + ",0,1,Y\r\n^XZ\r\n";
        for (int i = 0; i < avanco; ++i) r += "^XA^XZ\r\n";
        break;
    case TEtqModelo::etqNenhum:
        break;
    }
    return r;
}

// Opening and fields only: the ending depends on the copies and feed given to Imprimir. It needs
// no open port and leaves the label as it is.
QByteArray TFiscETQ::Comandos() const
{
    return Inicio() + m_corpo;
}

void TFiscETQ::Imprimir(int copias, int avanco)
{
    if (!m_porta) throw EFiscETQException(QStringLiteral("Impressora de etiquetas não ativada"));
    const QByteArray tudo = Inicio() + m_corpo + Fim(copias, avanco);
    // Cleared before the write, so the next label starts empty even when sending fails; a retry
    // has to add the fields again.
    m_corpo.clear();
    try {
        m_porta->Escrever(tudo);
    } catch (const EFiscException& e) {
        throw EFiscETQException(e.Message());
    }
}
