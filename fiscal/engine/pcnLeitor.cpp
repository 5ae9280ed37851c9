/*
 * Reads groups, elements and attributes from XML held as plain text, by searching for tag strings
 * instead of building a tree. CarregarArquivo fills Arquivo, rExtrai cuts a group out of the level
 * above it and makes it current in Grupo, and rCampo and rAtributo then read from Grupo. Outer
 * levels must therefore be extracted before the inner ones that are searched inside them.
 * GroupStore and GroupRestore keep a stack of current groups, so that a caller can look elsewhere
 * and come back.
 */
#include "fiscal/engine/pcnLeitor.h"

#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscTexto.h"
#include "fiscal/engine/FiscCampo.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Upper case of ASCII letters only, so positions match the original text.
QString maiusculasAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return r;
}

// Byte order marks are tested first; without one the bytes must be valid UTF-8 from start to end,
// or they are decoded as Windows-1252. The stateless decoder also reports a sequence cut off at
// the end of the data as an error.
QString decodificar(const QByteArray& dados)
{
    if (dados.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(dados.mid(3));
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF")) {
        auto enc = QStringConverter::encodingForData(dados);
        QStringDecoder dec(enc.value_or(QStringConverter::Utf16));
        return dec(dados);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString s = utf8(dados);
    if (!utf8.hasError()) return s;
    return FiscTexto::DeCP1252(dados);
}

} // namespace

TLeitor::TLeitor()
{
    // Eleven entries: index 0 holds the whole document and 1 to 10 the extracted levels, so
    // rExtrai can index without growing the list.
    for (int i = 0; i <= 10; ++i) m_niveis.append(QString());
}

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscException(QStringLiteral("Não foi possível abrir o arquivo ") + CaminhoArquivo +
                             QStringLiteral(": ") + f.errorString());
    QString texto = decodificar(f.readAll());
    // CR LF is folded before a lone CR, otherwise each pair would count as two breaks. One final
    // break is dropped and one put back, so "a\nb" and "a\nb\n" both load as "a\r\nb\r\n", while
    // an empty file stays empty.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    Arquivo =
        texto.isEmpty() ? QString() : texto.replace(QLatin1Char('\n'), QLatin1String("\r\n")) + QLatin1String("\r\n");
    return true;
}

bool TLeitor::CarregarArquivo(QIODevice& Stream)
{
    if (!Stream.isOpen() && !Stream.open(QIODevice::ReadOnly))
        throw EFiscException(QStringLiteral("Não foi possível ler o fluxo: ") + Stream.errorString());
    // Unlike the file overload, this one keeps the line ends as they arrive.
    Arquivo = decodificar(Stream.readAll());
    return true;
}

QString TLeitor::rExtrai(int nivel, const QString& TagInicioIn, const QString& TagFimIn, int item)
{
    if (nivel < 1 || nivel > 10)
        throw EFiscException(QStringLiteral("Nível de leitura inválido: ") + QString::number(nivel));
    // Refreshed on each call, so text assigned directly to Arquivo is seen too.
    m_niveis[0] = Arquivo;
    const QString TagInicio = TagInicioIn.trimmed();
    const QString TagFim = TagFimIn.trimmed().isEmpty() ? TagInicio : TagFimIn.trimmed();
    const QString fecha = QStringLiteral("</") + TagFim + QLatin1Char('>');
    const QString fechaNs = QStringLiteral("</") + TagFim + QLatin1Char(':');

    QString texto = m_niveis.at(nivel - 1);
    // Cleared before the search: when the group is not found, later field reads see an empty group
    // and not the previous one.
    Grupo.clear();

    // Earlier items are skipped by their closing tags: item 3 drops the text through the second
    // one. Running out of closing tags empties the text, and the call returns an empty string.
    for (int i = 1; i < item; ++i) {
        const qsizetype p = texto.indexOf(fecha);
        if (p < 0) {
            texto.clear();
            break;
        }
        texto = texto.mid(p + fecha.size());
    }

    // Cutting at the first closing tag keeps the search below from picking an opening tag that
    // belongs to a later group.
    qsizetype p = texto.indexOf(fecha);
    if (p >= 0) {
        texto.truncate(p + fecha.size());
    } else {
        p = texto.indexOf(fechaNs);
        if (p >= 0) texto.truncate(p + fechaNs.size());
    }

    // The character after the name makes the match exact: "<inf>" or "<inf " does not match
    // "<infNFe>".
    qsizetype abre = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char('>'));
    if (abre < 0) abre = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char(' '));
    if (abre < 0) abre = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char(':'));
    if (abre < 0 || TagInicio.isEmpty()) return QString();

    qsizetype fim = texto.indexOf(fecha, abre);
    if (fim >= 0) {
        fim += fecha.size();
    } else {
        fim = texto.indexOf(fechaNs, abre);
        // The 2 counts the "</" before the name. With no closing tag the group runs to the end of
        // the text.
        fim = fim >= 0 ? fim + TagFim.size() + 2 : texto.size();
    }
    QString r = texto.mid(abre, fim - abre);
    while (!r.isEmpty() && r.back().isSpace()) r.chop(1);
    m_niveis[nivel] = r;
    Grupo = r;
    return r;
}

QVariant TLeitor::rCampo(TFiscTipoCampo Tipo, const QString& TAGIn, const QString& TAGparada)
{
    const QString TAG = maiusculasAscii(TAGIn.trimmed());
    // The search ignores ASCII case on an upper-case copy; the value is cut from Grupo at the same
    // positions and keeps its own case.
    const QString grupo = maiusculasAscii(Grupo);
    const QString abre = QLatin1Char('<') + TAG + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + TAG + QLatin1Char('>');

    const qsizetype inicio = grupo.indexOf(abre);
    qsizetype fim;
    if (!TAGparada.trimmed().isEmpty()) {
        fim = grupo.indexOf(QLatin1Char('<') + maiusculasAscii(TAGparada.trimmed()) + QLatin1Char('>'));
        // A stop tag that is not in the group sets no limit. One found before TAG makes fim
        // smaller than inicio, and the content stays empty.
        if (fim < 0) fim = inicio;
    } else {
        fim = grupo.indexOf(fecha);
    }

    QString conteudo;
    if (fim >= inicio) {
        qsizetype comeco;
        // In "<vProd>10</vProd>" the content starts at 0 + 7 and ends at 9. When "<TAG>" is not
        // found, as with a tag carrying attributes, the content starts after the last ">" before
        // fim.
        if (inicio >= 0)
            comeco = inicio + abre.size();
        else
            comeco = fim > 0 ? grupo.lastIndexOf(QLatin1Char('>'), fim - 1) + 1 : -1;
        const qsizetype termino = grupo.indexOf(fecha);
        if (comeco >= 0 && termino >= comeco) conteudo = Grupo.mid(comeco, termino - comeco).trimmed();
    }

    if (std::optional<QVariant> v = FiscCampo::Ler(Tipo, conteudo, FiscCampo::LeitorTexto(FloatIsIntString))) return *v;
    throw EFiscException(QStringLiteral("Tag <") + TAG + QStringLiteral("> com conteúdo inválido. ") + conteudo);
}

QString TLeitor::rCampoCNPJCPF(const QString& TAGparada)
{
    QString r = rCampo(TFiscTipoCampo::tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    if (r.isEmpty()) r = rCampo(TFiscTipoCampo::tcStr, QStringLiteral("CPF"), TAGparada).toString();
    return r;
}

QVariant TLeitor::rAtributo(const QString& AtributoIn, const QString& TagIn)
{
    const QString Atributo = AtributoIn.trimmed();
    const QString Tag = TagIn.trimmed();
    if (Atributo.isEmpty()) return QString();
    const qsizetype a = Tag.isEmpty() ? -1 : Grupo.indexOf(Tag);

    // The attribute's name stands after white space (so "Id" does not match "nId").
    const QString nome = Atributo.endsWith(QLatin1Char('=')) ? Atributo.chopped(1).trimmed() : Atributo;
    auto posAtributo = [&](qsizetype de) -> qsizetype {
        for (qsizetype p = Grupo.indexOf(nome, de); p >= 0; p = Grupo.indexOf(nome, p + 1)) {
            if (p == 0 || !Grupo.at(p - 1).isSpace()) continue;
            qsizetype q = p + nome.size();
            while (q < Grupo.size() && Grupo.at(q).isSpace()) ++q;
            if (q < Grupo.size() && Grupo.at(q) == QLatin1Char('=')) return p;
        }
        return -1;
    };
    qsizetype b = posAtributo(0);
    // Tag only moves the start of the search. In <a Id="1"><b Id="2"> with Tag "b", the first Id
    // at 3 lies before the "b" at 11, so the search restarts there and yields 2.
    if (a >= 0 && b >= 0 && b < a) b = posAtributo(a);
    if (b < 0) return QString();

    qsizetype q = b + nome.size();
    while (q < Grupo.size() && Grupo.at(q).isSpace()) ++q;
    ++q; // the "="
    while (q < Grupo.size() && Grupo.at(q).isSpace()) ++q;
    if (q >= Grupo.size()) return QString();
    // The value ends at the same kind of quote that opened it, so the other kind may occur inside.
    const QChar aspas = Grupo.at(q);
    if (aspas != QLatin1Char('"') && aspas != QLatin1Char('\'')) return QString();
    const qsizetype fecha = Grupo.indexOf(aspas, q + 1);
    if (fecha < 0) return QString();
    const QString valor = Grupo.mid(q + 1, fecha - q - 1);
    if (valor.contains(QLatin1String("<![CDATA["))) return valor;
    return FiscCampo::DecodificarEntidades(valor);
}

int TLeitor::PosLast(const QString& SubStr, const QString& S)
{
    if (SubStr.isEmpty()) return 0;
    const qsizetype p = S.lastIndexOf(SubStr);
    return p < 0 ? 0 : int(p) + 1;
}

void TLeitor::GroupStore()
{
    m_grupos.append(Grupo);
}

void TLeitor::GroupRestore(bool ARemoveLast)
{
    // With nothing stored, the whole document becomes the current group. Only Grupo changes here;
    // the levels used by rExtrai stay as they were.
    if (m_grupos.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = m_grupos.last();
    if (ARemoveLast) m_grupos.removeLast();
}
