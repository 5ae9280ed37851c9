#include "fiscal/engine/FiscDFeUtil.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace FiscDFeUtil {

namespace {

bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int anoDoisDigitos(const QDate& hoje)
{
    return (hoje.isValid() ? hoje : QDate::currentDate()).year() % 100;
}

// Distance between two two-digit years, across the turn of the century.
int distanciaAno(int a, int b)
{
    const int d = ((a - b) % 100 + 100) % 100;
    return d > 50 ? 100 - d : d;
}

} // namespace

QString SemDeclaracao(const QString& xml)
{
    QString t = xml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2).trimmed();
    return t;
}

QString ComDeclaracaoUTF8(const QString& xml)
{
    const QString inicio = xml.left(50).toLower();
    const int enc = inicio.indexOf(QLatin1String("encoding"));
    if (enc >= 0 && inicio.indexOf(QLatin1String("utf-8"), enc) > enc) return xml;
    QString corpo = xml;
    const QString t = xml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) {
        const int fim = t.indexOf(QLatin1String("?>"));
        if (fim > 0) corpo = t.mid(fim + 2);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + corpo;
}

bool ValidarAAMM(const QString& AAMM)
{
    if (AAMM.size() != 4 || !soDigitos(AAMM)) return false;
    const int mes = AAMM.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

bool ValidarMod(int AValor, double AVersao)
{
    if (AVersao < 4.0) return AValor == 1;
    return AValor == 1 || AValor == 2;
}

bool ValidarNumeros(const QString& AValor)
{
    return soDigitos(AValor);
}

bool ValidaRE(const QString& AValor, const QDate& hoje)
{
    if (AValor.isEmpty() || AValor == QLatin1String("000000000000")) return true;
    if (AValor.size() != 12 || !soDigitos(AValor)) return false;
    if (distanciaAno(AValor.left(2).toInt(), anoDoisDigitos(hoje)) > 1) return false;
    const int seq = AValor.right(3).toInt();
    return seq >= 1 && seq <= 999;
}

bool ValidaDrawback(const QString& AValor, const QDate& hoje)
{
    QString v = AValor;
    if (!soDigitos(v)) return false;
    if (v.size() == 11) v = v.right(9);
    if (v.size() != 9) return false;
    if (distanciaAno(v.left(2).toInt(), anoDoisDigitos(hoje)) > 2) return false;
    return Modulo11(v.left(8)) == v.at(8).unicode() - '0';
}

bool ValidaRECOPI(const QString& AValor)
{
    if (AValor.size() != 20 || !soDigitos(AValor)) return false;
    for (int n = 18; n <= 19; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i) soma += (AValor.at(i).unicode() - '0') * (i + 1);
        int dv = soma % 11;
        if (dv == 10) dv = 0;
        if (dv != AValor.at(n).unicode() - '0') return false;
    }
    return true;
}

bool ValidaNVE(const QString& AValue)
{
    if (AValue.size() != 6) return false;
    for (int i = 0; i < 2; ++i) {
        const QChar c = AValue.at(i).toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return false;
    }
    return soDigitos(AValue.mid(2));
}

QString ExecutarAjusteTagNro(bool Corrigir, const QString& Nro)
{
    const QString r = Nro.trimmed();
    if (Corrigir && soDigitos(r)) {
        if (r.size() == 1) return QStringLiteral("00") + r;
        if (r.size() == 2) return QStringLiteral("0") + r;
    }
    return r;
}

bool XmlEstaAssinado(const QString& AXML)
{
    return AXML.contains(QLatin1String("<signature"), Qt::CaseInsensitive);
}

QString ObterDFeXML(const QString& AXML, const QString& Grupo, const QString& NameSpace)
{
    if (Grupo.isEmpty()) return {};
    QString declaracao;
    const QString inicio = AXML.trimmed();
    if (inicio.startsWith(QLatin1String("<?xml"))) {
        const int fim = inicio.indexOf(QLatin1String("?>"));
        if (fim > 0) declaracao = inicio.left(fim + 2);
    }

    QString resultado;
    const QString abre = QLatin1Char('<') + Grupo + QLatin1String(" xmlns");
    const QString fecha = QLatin1String("</") + Grupo + QLatin1Char('>');
    const int ini = AXML.indexOf(abre);
    if (ini >= 0) {
        const int fim = AXML.indexOf(fecha, ini + abre.size());
        if (fim >= 0) resultado = AXML.mid(ini, fim + fecha.size() - ini);
    }
    if (resultado.isEmpty()) {
        // The element's content, with any prefix and in any letter case.
        const QString nome = QRegularExpression::escape(Grupo);
        const QRegularExpression re(
            QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?%1(\\s[^>]*)?>(.*?)</(?:[A-Za-z_][\\w.-]*:)?%1\\s*>").arg(nome),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(AXML);
        if (m.hasMatch()) {
            // The element keeps its own plain attributes (versao, Id...); namespace
            // declarations and prefixed attributes stay behind, the given namespace
            // becomes the default one.
            static const QRegularExpression reAtributo(
                QStringLiteral("([A-Za-z_][\\w.:-]*)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
            QString atributos;
            for (auto it = reAtributo.globalMatch(m.captured(1)); it.hasNext();) {
                const QRegularExpressionMatch a = it.next();
                const QString nomeAtributo = a.captured(1);
                if (nomeAtributo.contains(QLatin1Char(':')) || nomeAtributo == QLatin1String("xmlns")) continue;
                atributos += QLatin1Char(' ') + nomeAtributo + QLatin1Char('=') + a.captured(2);
            }
            resultado = QLatin1Char('<') + Grupo + QLatin1String(" xmlns=\"") + NameSpace + QLatin1Char('"') +
                        atributos + QLatin1Char('>') + m.captured(2) + fecha;
        }
    }
    if (resultado.isEmpty()) return {};
    return declaracao + resultado;
}

QString CalcularHashCSRT(const QString& ACSRT, const QString& AChave)
{
    const QByteArray dados = (ACSRT + AChave).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toBase64());
}

} // namespace FiscDFeUtil
