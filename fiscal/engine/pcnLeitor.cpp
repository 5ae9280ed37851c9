#include "fiscal/engine/pcnLeitor.h"

#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscTexto.h"
#include "fiscal/engine/FiscValor.h"

#include <QFile>
#include <QStringDecoder>

namespace {

using T = TFiscTipoCampo;

// Upper case of ASCII letters only, so positions match the original text.
QString maiusculasAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

QString decodificar(const QByteArray& dados)
{
    if (dados.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(dados.mid(3));
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF")) {
        auto enc = QStringConverter::encodingForData(dados);
        QStringDecoder dec(enc.value_or(QStringConverter::Utf16));
        return dec(dados);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString s = utf8(dados);
    if (!utf8.hasError())
        return s;
    return FiscTexto::DeCP1252(dados);
}

// Decodes the XML entities: the five named ones, "&#n;" and "&#xh;".
QString decodificarEntidades(const QString& s, bool nomeadas = true)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != QLatin1Char('&')) {
            r.append(c);
            continue;
        }
        const qsizetype fim = s.indexOf(QLatin1Char(';'), i + 1);
        if (fim < 0 || fim - i > 12) {
            r.append(c);
            continue;
        }
        const QString nome = s.mid(i + 1, fim - i - 1);
        QString troca;
        if (nome.startsWith(QLatin1String("#x")) || nome.startsWith(QLatin1String("#X"))) {
            bool ok = false;
            const uint cp = nome.mid(2).toUInt(&ok, 16);
            if (ok && cp > 0 && cp <= 0x10FFFF)
                troca = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        } else if (nome.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint cp = nome.mid(1).toUInt(&ok, 10);
            if (ok && cp > 0 && cp <= 0x10FFFF)
                troca = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        } else if (nomeadas) {
            if (nome == QLatin1String("amp"))
                troca = QStringLiteral("&");
            else if (nome == QLatin1String("lt"))
                troca = QStringLiteral("<");
            else if (nome == QLatin1String("gt"))
                troca = QStringLiteral(">");
            else if (nome == QLatin1String("quot"))
                troca = QStringLiteral("\"");
            else if (nome == QLatin1String("apos"))
                troca = QStringLiteral("'");
        }
        if (troca.isEmpty()) {
            r.append(c);
            continue;
        }
        r.append(troca);
        i = fim;
    }
    return r;
}

[[noreturn]] void dataInvalida(const QString& texto)
{
    throw EFiscException(QLatin1Char('\'') + texto + QStringLiteral("' não é uma data/hora válida"));
}

// Digits at 0-based position `pos` of length `n`; raises when they are not all digits.
int parte(const QString& texto, qsizetype pos, qsizetype n)
{
    const QString p = texto.mid(pos, n);
    if (p.isEmpty())
        dataInvalida(texto);
    for (QChar c : p)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            dataInvalida(texto);
    return p.toInt();
}

// Like parte(), but a missing or unreadable part counts as 0.
int parteOuZero(const QString& texto, qsizetype pos, qsizetype n)
{
    bool ok = false;
    const int v = texto.mid(pos, n).toInt(&ok);
    return ok && v >= 0 ? v : 0;
}

QDateTime montar(const QString& texto, int ano, int mes, int dia, int h = 0, int m = 0, int s = 0)
{
    const QDate d(ano, mes, dia);
    const QTime t(h, m, s);
    if (!d.isValid() || !t.isValid())
        dataInvalida(texto);
    return QDateTime(d, t);
}

QTime montarHora(const QString& texto, int h, int m, int s)
{
    const QTime t(h, m, s);
    if (!t.isValid())
        dataInvalida(texto);
    return t;
}

} // namespace

TLeitor::TLeitor()
{
    for (int i = 0; i <= 10; ++i)
        m_niveis.append(QString());
}

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscException(QStringLiteral("Não foi possível abrir o arquivo ") + CaminhoArquivo + QStringLiteral(": ")
                             + f.errorString());
    QString texto = decodificar(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    Arquivo = texto.isEmpty() ? QString() : texto.replace(QLatin1Char('\n'), QLatin1String("\r\n")) + QLatin1String("\r\n");
    return true;
}

bool TLeitor::CarregarArquivo(QIODevice& Stream)
{
    if (!Stream.isOpen() && !Stream.open(QIODevice::ReadOnly))
        throw EFiscException(QStringLiteral("Não foi possível ler o fluxo: ") + Stream.errorString());
    Arquivo = decodificar(Stream.readAll());
    return true;
}

QString TLeitor::rExtrai(int nivel, const QString& TagInicioIn, const QString& TagFimIn, int item)
{
    if (nivel < 1 || nivel > 10)
        throw EFiscException(QStringLiteral("Nível de leitura inválido: ") + QString::number(nivel));
    m_niveis[0] = Arquivo;
    const QString TagInicio = TagInicioIn.trimmed();
    const QString TagFim = TagFimIn.trimmed().isEmpty() ? TagInicio : TagFimIn.trimmed();
    const QString fecha = QStringLiteral("</") + TagFim + QLatin1Char('>');
    const QString fechaNs = QStringLiteral("</") + TagFim + QLatin1Char(':');

    QString texto = m_niveis.at(nivel - 1);
    Grupo.clear();

    for (int i = 1; i < item; ++i) {
        const qsizetype p = texto.indexOf(fecha);
        if (p < 0) {
            texto.clear();
            break;
        }
        texto = texto.mid(p + fecha.size());
    }

    qsizetype p = texto.indexOf(fecha);
    if (p >= 0) {
        texto.truncate(p + fecha.size());
    } else {
        p = texto.indexOf(fechaNs);
        if (p >= 0)
            texto.truncate(p + fechaNs.size());
    }

    qsizetype abre = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char('>'));
    if (abre < 0)
        abre = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char(' '));
    if (abre < 0)
        abre = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char(':'));
    if (abre < 0 || TagInicio.isEmpty())
        return QString();

    qsizetype fim = texto.indexOf(fecha, abre);
    if (fim >= 0) {
        fim += fecha.size();
    } else {
        fim = texto.indexOf(fechaNs, abre);
        fim = fim >= 0 ? fim + TagFim.size() + 2 : texto.size();
    }
    QString r = texto.mid(abre, fim - abre);
    while (!r.isEmpty() && r.back().isSpace())
        r.chop(1);
    m_niveis[nivel] = r;
    Grupo = r;
    return r;
}

QVariant TLeitor::rCampo(TFiscTipoCampo Tipo, const QString& TAGIn, const QString& TAGparada)
{
    const QString TAG = maiusculasAscii(TAGIn.trimmed());
    const QString grupo = maiusculasAscii(Grupo);
    const QString abre = QLatin1Char('<') + TAG + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + TAG + QLatin1Char('>');

    const qsizetype inicio = grupo.indexOf(abre);
    qsizetype fim;
    if (!TAGparada.trimmed().isEmpty()) {
        fim = grupo.indexOf(QLatin1Char('<') + maiusculasAscii(TAGparada.trimmed()) + QLatin1Char('>'));
        if (fim < 0)
            fim = inicio;
    } else {
        fim = grupo.indexOf(fecha);
    }

    QString conteudo;
    if (fim >= inicio) {
        qsizetype comeco;
        if (inicio >= 0)
            comeco = inicio + abre.size();
        else
            comeco = fim > 0 ? grupo.lastIndexOf(QLatin1Char('>'), fim - 1) + 1 : -1;
        const qsizetype termino = grupo.indexOf(fecha);
        if (comeco >= 0 && termino >= comeco)
            conteudo = Grupo.mid(comeco, termino - comeco).trimmed();
    }

    const int casas = CasasDecimais(Tipo);
    if (casas > 0) {
        if (conteudo.isEmpty())
            return 0.0;
        if (FloatIsIntString) {
            QString d = conteudo;
            const bool neg = d.startsWith(QLatin1Char('-'));
            if (neg)
                d = d.mid(1);
            d = d.rightJustified(casas, QLatin1Char('0'));
            bool ok = false;
            const double v = (d.left(d.size() - casas) + QLatin1Char('.') + d.right(casas)).toDouble(&ok);
            return ok ? (neg ? -v : v) : 0.0;
        }
        // "." and "," both mark decimals; only the last one counts.
        QString t = conteudo;
        const qsizetype ultimo = std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
        if (ultimo >= 0) {
            QString antes = t.left(ultimo);
            antes.remove(QLatin1Char('.'));
            antes.remove(QLatin1Char(','));
            t = antes + QLatin1Char('.') + t.mid(ultimo + 1);
        }
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? v : 0.0;
    }

    switch (Tipo) {
    case T::tcStr:
        return decodificarEntidades(conteudo);
    case T::tcEsp:
        return conteudo;
    case T::tcInt:
    case T::tcInt64: {
        const QString dig = FiscTexto::SomenteDigitos(conteudo);
        bool ok = false;
        if (Tipo == T::tcInt) {
            const int v = dig.toInt(&ok);
            return ok ? v : 0;
        }
        const qlonglong v = dig.toLongLong(&ok);
        return ok ? v : 0LL;
    }
    case T::tcDat:
        if (conteudo.isEmpty())
            return FiscValor::DataZero();
        return montar(conteudo, parte(conteudo, 0, 4), parte(conteudo, 5, 2), parte(conteudo, 8, 2));
    case T::tcDatCFe:
        if (conteudo.isEmpty())
            return FiscValor::DataZero();
        return montar(conteudo, parte(conteudo, 0, 4), parte(conteudo, 4, 2), parte(conteudo, 6, 2));
    case T::tcDatVcto:
        if (conteudo.isEmpty())
            return FiscValor::DataZero();
        return montar(conteudo, parte(conteudo, 6, 4), parte(conteudo, 3, 2), parte(conteudo, 0, 2));
    case T::tcDatBol:
        if (conteudo.isEmpty())
            return FiscValor::DataZero();
        return montar(conteudo, parte(conteudo, 4, 4), parte(conteudo, 2, 2), parte(conteudo, 0, 2));
    case T::tcDatHor: {
        if (conteudo.isEmpty())
            return FiscValor::DataZero();
        int ano, mes, dia, h = 0, m = 0;
        qsizetype ph, pm, ps;
        if (conteudo.contains(QLatin1Char('/'))) {
            dia = parte(conteudo, 0, 2);
            mes = parte(conteudo, 3, 2);
            ano = parte(conteudo, 6, 4);
            const QChar c11 = conteudo.size() > 10 ? conteudo.at(10) : QChar();
            const bool separador = c11 == QLatin1Char('T') || c11 == QLatin1Char(' ');
            ph = separador ? 11 : 10;
        } else {
            ano = parte(conteudo, 0, 4);
            mes = parte(conteudo, 5, 2);
            dia = parte(conteudo, 8, 2);
            ph = 11;
        }
        pm = ph + 3;
        ps = ph + 6;
        // A date without its time reads as midnight.
        if (conteudo.size() > ph) {
            h = parte(conteudo, ph, 2);
            m = parte(conteudo, pm, 2);
        }
        return montar(conteudo, ano, mes, dia, h, m, parteOuZero(conteudo, ps, 2));
    }
    case T::tcHor:
        if (conteudo.isEmpty())
            return QTime(0, 0);
        return montarHora(conteudo, parte(conteudo, 0, 2), parte(conteudo, 3, 2), parteOuZero(conteudo, 6, 2));
    case T::tcHorCFe:
        if (conteudo.isEmpty())
            return QTime(0, 0);
        return montarHora(conteudo, parte(conteudo, 0, 2), parte(conteudo, 2, 2), parteOuZero(conteudo, 4, 2));
    case T::tcDatHorCFe:
        if (conteudo.isEmpty())
            return FiscValor::DataZero();
        return montar(conteudo, parte(conteudo, 0, 4), parte(conteudo, 4, 2), parte(conteudo, 6, 2),
                      parte(conteudo, 8, 2), parte(conteudo, 10, 2), parteOuZero(conteudo, 12, 2));
    default:
        break;
    }
    throw EFiscException(QStringLiteral("Tag <") + TAG + QStringLiteral("> com conteúdo inválido. ") + conteudo);
}

QString TLeitor::rCampoCNPJCPF(const QString& TAGparada)
{
    QString r = rCampo(TFiscTipoCampo::tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    if (r.isEmpty())
        r = rCampo(TFiscTipoCampo::tcStr, QStringLiteral("CPF"), TAGparada).toString();
    return r;
}

QVariant TLeitor::rAtributo(const QString& AtributoIn, const QString& TagIn)
{
    const QString Atributo = AtributoIn.trimmed();
    const QString Tag = TagIn.trimmed();
    if (Atributo.isEmpty())
        return QString();
    const qsizetype a = Tag.isEmpty() ? -1 : Grupo.indexOf(Tag);

    // The attribute's name stands after white space (so "Id" does not match "nId").
    const QString nome = Atributo.endsWith(QLatin1Char('=')) ? Atributo.chopped(1).trimmed() : Atributo;
    auto posAtributo = [&](qsizetype de) -> qsizetype {
        for (qsizetype p = Grupo.indexOf(nome, de); p >= 0; p = Grupo.indexOf(nome, p + 1)) {
            if (p == 0 || !Grupo.at(p - 1).isSpace())
                continue;
            qsizetype q = p + nome.size();
            while (q < Grupo.size() && Grupo.at(q).isSpace())
                ++q;
            if (q < Grupo.size() && Grupo.at(q) == QLatin1Char('='))
                return p;
        }
        return -1;
    };
    qsizetype b = posAtributo(0);
    if (a >= 0 && b >= 0 && b < a)
        b = posAtributo(a);
    if (b < 0)
        return QString();

    qsizetype q = b + nome.size();
    while (q < Grupo.size() && Grupo.at(q).isSpace())
        ++q;
    ++q; // the "="
    while (q < Grupo.size() && Grupo.at(q).isSpace())
        ++q;
    if (q >= Grupo.size())
        return QString();
    const QChar aspas = Grupo.at(q);
    if (aspas != QLatin1Char('"') && aspas != QLatin1Char('\''))
        return QString();
    const qsizetype fecha = Grupo.indexOf(aspas, q + 1);
    if (fecha < 0)
        return QString();
    const QString valor = Grupo.mid(q + 1, fecha - q - 1);
    if (valor.contains(QLatin1String("<![CDATA[")))
        return valor;
    return decodificarEntidades(valor);
}

int TLeitor::PosLast(const QString& SubStr, const QString& S)
{
    if (SubStr.isEmpty())
        return 0;
    const qsizetype p = S.lastIndexOf(SubStr);
    return p < 0 ? 0 : int(p) + 1;
}

void TLeitor::GroupStore() { m_grupos.append(Grupo); }

void TLeitor::GroupRestore(bool ARemoveLast)
{
    if (m_grupos.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = m_grupos.last();
    if (ARemoveLast)
        m_grupos.removeLast();
}
