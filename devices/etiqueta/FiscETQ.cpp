#include "devices/etiqueta/FiscETQ.h"

#include <algorithm>

namespace {
QByteArray num(int v)
{
    return QByteArray::number(v);
}
QByteArray fixo(int v, int digitos)
{
    return QByteArray::number(std::max(0, v)).rightJustified(digitos, '0').right(digitos);
}
// Texts go in Latin-1, the code page these printers know; characters outside it become "?".
QByteArray texto(const QString& t)
{
    return t.toLatin1();
}
QByteArray aspas(const QString& t)
{
    QByteArray b = texto(t);
    b.replace('\\', "\\\\");
    b.replace('"', "\\\"");
    return '"' + b + '"';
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
    if (n.compare(QLatin1String("etqZPLI"), Qt::CaseInsensitive) == 0) return TEtqModelo::etqZPLI;
    if (n.compare(QLatin1String("etqEpl2"), Qt::CaseInsensitive) == 0) return TEtqModelo::etqEpl2;
    return TEtqModelo::etqNenhum;
}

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
    Desativar();
    try {
        auto porta = TPosPorta::Criar(Porta, 9600, TimeOutMs);
        porta->Abrir();
        m_porta = std::move(porta);
    } catch (const EFiscException& e) {
        throw EFiscETQException(e.Message());
    }
    m_corpo.clear();
}

void TFiscETQ::Desativar()
{
    if (m_porta) {
        m_porta->Fechar();
        m_porta.reset();
    }
}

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
        if (Velocidade > 0) r += "P" + QByteArray(1, char('A' + std::clamp((Velocidade - 1) * 2, 0, 25))) + "\r\n";
        break;
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        r += "\r\n";
        if (LimparMemoria) r += "N\r\n";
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
    const int o = int(orientacao);
    const int mh = std::max(1, multHorizontal), mv = std::max(1, multVertical);
    switch (Modelo) {
    case TEtqModelo::etqPpla: {
        // rotation, font, multipliers, size, row and column in tenths of a millimetre, data.
        const QByteArray f = texto(fonte.trimmed().isEmpty() ? QStringLiteral("2") : fonte.trimmed()).left(1);
        m_corpo += num(o + 1) + f + num(std::min(mh, 9)) + num(std::min(mv, 9)) + "000" + fixo(vertical * 10, 4) +
                   fixo(horizontal * 10, 4) + texto(t) + "\r\n";
        break;
    }
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        m_corpo += "A" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "," + num(o) + "," +
                   texto(fonte.trimmed().isEmpty() ? QStringLiteral("2") : fonte.trimmed()) + "," + num(mh) + "," +
                   num(mv) + ",N," + aspas(t) + "\r\n";
        break;
    case TEtqModelo::etqZPLI: {
        static const char rot[] = {'N', 'B', 'I', 'R'};
        const QByteArray f = texto(fonte.trimmed().isEmpty() ? QStringLiteral("0") : fonte.trimmed()).left(1);
        m_corpo += "^FO" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "^A" + f + rot[o] + "," +
                   num(Pontos(3) * mv) + "," + num(Pontos(2) * mh) + "^FD" + texto(t) + "^FS\r\n";
        break;
    }
    case TEtqModelo::etqNenhum:
        throw EFiscETQException(QStringLiteral("Modelo da impressora de etiquetas não definido"));
    }
}

void TFiscETQ::ImprimirBarrasEAN13(TEtqOrientacao orientacao, int barraLarga, int barraFina, int altura, int vertical,
                                   int horizontal, const QString& codigo, bool exibeCodigo)
{
    QString d = digitos(codigo);
    if (d.size() != 12 && d.size() != 13) throw EFiscETQException(QStringLiteral("EAN-13 inválido: ") + codigo);
    d = d.left(12); // the printer computes the check digit
    const int o = int(orientacao);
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
        m_corpo += "^FO" + num(Pontos(horizontal)) + "," + num(Pontos(vertical)) + "^BY" + num(fina) + "^BE" + rot[o] +
                   "," + num(Pontos(altura)) + "," + (exibeCodigo ? "Y" : "N") + ",N^FD" + d.toLatin1() + "^FS\r\n";
        break;
    }
    case TEtqModelo::etqNenhum:
        throw EFiscETQException(QStringLiteral("Modelo da impressora de etiquetas não definido"));
    }
}

QByteArray TFiscETQ::Fim(int copias, int avanco) const
{
    const int n = std::max(1, copias);
    QByteArray r;
    switch (Modelo) {
    case TEtqModelo::etqPpla:
        r += "Q" + fixo(n, 4) + "\r\nE\r\n";
        for (int i = 0; i < avanco; ++i)
            r += "\x02"
                 "F\r\n";
        break;
    case TEtqModelo::etqPplb:
    case TEtqModelo::etqEpl2:
        r += "P" + num(n) + "\r\n";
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

QByteArray TFiscETQ::Comandos() const
{
    return Inicio() + m_corpo;
}

void TFiscETQ::Imprimir(int copias, int avanco)
{
    if (!m_porta) throw EFiscETQException(QStringLiteral("Impressora de etiquetas não ativada"));
    const QByteArray tudo = Inicio() + m_corpo + Fim(copias, avanco);
    m_corpo.clear();
    try {
        m_porta->Escrever(tudo);
    } catch (const EFiscException& e) {
        throw EFiscETQException(e.Message());
    }
}
