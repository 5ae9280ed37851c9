#include "common/tabelas/CodigosOficiais.h"

#include "common/tabelas/FiscRecursos.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "common/base/Validadores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace FiscDFeUtil {

namespace {

bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Splits one CSV line (fields may be quoted, "" inside quotes is a quote).
QStringList camposCsv(const QString& linha)
{
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                    atual.append(c);
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                atual.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char(',')) {
            campos << atual;
            atual.clear();
        } else {
            atual.append(c);
        }
    }
    campos << atual;
    return campos;
}

QList<QStringList> lerCsv(const QByteArray& dados)
{
    QList<QStringList> linhas;
    const QStringList texto = QString::fromUtf8(dados).split(QLatin1Char('\n'));
    for (int i = 1; i < texto.size(); ++i) { // first line: header
        QString l = texto.at(i);
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (!l.trimmed().isEmpty()) linhas << camposCsv(l);
    }
    return linhas;
}

// Upper case without accents, for name comparisons.
QString normalizarNome(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r.append(c.toUpper());
    return r.simplified();
}

struct Municipio
{
    int codigo;
    QString nome;
    QString uf;
};

struct TabelaMunicipios
{
    std::vector<Municipio> lista;
    QHash<int, int> porCodigo; // code -> index
};

// Tables already read, by source (folder path or "" for the built-in one).
std::mutex g_mutexTabelas;
QHash<QString, std::shared_ptr<const TabelaMunicipios>> g_tabelas;

std::shared_ptr<const TabelaMunicipios> tabelaMunicipios(const QString& pasta, bool lancarErro)
{
    QString arquivo;
    if (!pasta.isEmpty()) {
        const QString candidato = QDir(pasta).filePath(QStringLiteral("municipios.csv"));
        if (QFileInfo::exists(candidato)) arquivo = QFileInfo(candidato).absoluteFilePath();
    }
    std::lock_guard<std::mutex> lock(g_mutexTabelas);
    if (auto it = g_tabelas.constFind(arquivo); it != g_tabelas.constEnd()) return *it;

    QByteArray dados;
    if (!arquivo.isEmpty()) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            if (lancarErro)
                throw EFiscDFeException(QStringLiteral("Não foi possível ler a tabela de municípios: ") + arquivo);
            return nullptr;
        }
        dados = f.readAll();
    } else {
        const auto rec = FiscRecursos::Recurso(QStringLiteral("municipios.csv"));
        if (!rec) {
            if (lancarErro) throw EFiscDFeException(QStringLiteral("Tabela de municípios não encontrada"));
            return nullptr;
        }
        dados = *rec;
    }
    auto tabela = std::make_shared<TabelaMunicipios>();
    for (const QStringList& c : lerCsv(dados)) {
        if (c.size() < 3) continue;
        bool ok = false;
        const int codigo = c.at(0).trimmed().toInt(&ok);
        if (!ok) continue;
        tabela->porCodigo.insert(codigo, int(tabela->lista.size()));
        tabela->lista.push_back({codigo, c.at(1).trimmed(), c.at(2).trimmed().toUpper()});
    }
    g_tabelas.insert(arquivo, tabela);
    return tabela;
}

const QSet<int>& codigosDeTabela(const char* recurso, bool servicos)
{
    // Built once from the program's tables; an absent table gives an empty set.
    static std::mutex m;
    static QHash<QString, QSet<int>> cache;
    std::lock_guard<std::mutex> lock(m);
    const QString nome = QString::fromLatin1(recurso);
    auto it = cache.find(nome);
    if (it != cache.end()) return *it;
    QSet<int> codigos;
    if (const auto rec = FiscRecursos::Recurso(nome)) {
        for (const QStringList& c : lerCsv(*rec)) {
            if (c.isEmpty()) continue;
            if (servicos) {
                // "14.01" sub-items only; vetoed ones are no service.
                if (c.size() < 3 || c.at(2).trimmed() != QLatin1String("subitem")) continue;
                if (c.at(1).contains(QLatin1String("VETADO"), Qt::CaseInsensitive)) continue;
                const QStringList partes = c.at(0).split(QLatin1Char('.'));
                if (partes.size() != 2) continue;
                codigos.insert(partes.at(0).toInt() * 100 + partes.at(1).toInt());
            } else {
                bool ok = false;
                const int cod = c.at(0).trimmed().toInt(&ok);
                if (ok) codigos.insert(cod);
            }
        }
    }
    return *cache.insert(nome, codigos);
}

// Municipalities whose check digit does not follow the IBGE rule.
const int kMunicipiosExcecao[] = {2201919, 2202251, 2201988, 2611533, 3117836, 3152131, 4305871, 5203939, 5203962};

int digitoMunicipio(const QString& seis)
{
    static const int pesos[6] = {1, 2, 1, 2, 1, 2};
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        const int p = (seis.at(i).unicode() - '0') * pesos[i];
        soma += p >= 10 ? p / 10 + p % 10 : p;
    }
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}

} // namespace

bool ValidarUF(const QString& AUF)
{
    return AUF == QLatin1String("EX") || FiscUF::codigoDaSigla(AUF) != 0;
}

bool ValidarCodigoUF(int AUF)
{
    return AUF == 90 || AUF == 91 || !FiscUF::siglaDoCodigo(AUF).isEmpty();
}

bool ValidarMunicipio(int AMunicipio)
{
    if (AMunicipio == 9999999) return true;
    const QString s = QString::number(AMunicipio);
    // the exceptions share their first six digits with no other code
    const QStringView seis = QStringView(s).left(6);
    for (int e : kMunicipiosExcecao)
        if (seis.size() == 6 && seis.toInt() == e / 10) return AMunicipio == e;
    if (s.size() != 7 || !ValidarCodigoUF(s.left(2).toInt()) || s.mid(2, 4) == QLatin1String("0000")) return false;
    return digitoMunicipio(s.left(6)) == s.at(6).unicode() - '0';
}

QString CompletarCodigoMunicipio(const QString& ACodigo)
{
    const QString s = ACodigo.trimmed();
    if (s == QLatin1String("9999999")) return s;
    for (int e : kMunicipiosExcecao)
        if (s.size() >= 6 && s.left(6) == QString::number(e).left(6)) return QString::number(e);
    if (s.size() > 5 && soDigitos(s.left(6)) && ValidarCodigoUF(s.left(2).toInt()) &&
        s.mid(2, 4) != QLatin1String("0000"))
        return s.left(6) + QString::number(digitoMunicipio(s.left(6)));
    return QStringLiteral("Codigo Invalido");
}

bool ValidarCodigoPais(int APais)
{
    if (APais < 0 || APais > 9999) return false;
    if (codigosDeTabela("paises.csv", false).contains(APais)) return true;
    const QString c = QString::number(APais).rightJustified(4, QLatin1Char('0'));
    const int s = (c.at(0).unicode() - '0') * 4 + (c.at(1).unicode() - '0') * 3 + (c.at(2).unicode() - '0') * 2;
    const int r = s % 11;
    return r >= 2 && 11 - r == c.at(3).unicode() - '0';
}

bool ValidarCListServ(int ACListServ)
{
    if (ACListServ < 101 || ACListServ > 4001) return false;
    return codigosDeTabela("lc116.csv", true).contains(ACListServ);
}

namespace {

struct VigenciaNCM
{
    QDate inicio, fim; // invalid: open
};

const QHash<QString, VigenciaNCM>& tabelaNCM()
{
    static const QHash<QString, VigenciaNCM> t = [] {
        QHash<QString, VigenciaNCM> r;
        if (const auto rec = FiscRecursos::Recurso(QStringLiteral("ncm.csv"))) {
            bool cabecalho = true;
            for (const QStringList& c : lerCsv(*rec)) {
                if (cabecalho) {
                    cabecalho = false;
                    continue;
                }
                if (c.isEmpty()) continue;
                VigenciaNCM v;
                if (c.size() > 1) v.inicio = QDate::fromString(c.at(1).trimmed(), Qt::ISODate);
                if (c.size() > 2) v.fim = QDate::fromString(c.at(2).trimmed(), Qt::ISODate);
                r.insert(c.at(0).trimmed(), v);
            }
        }
        return r;
    }();
    return t;
}

} // namespace

bool ValidarNCM(const QString& ANCM, const QDate& data)
{
    const QString ncm = ANCM.trimmed();
    if (ncm.size() != 8 || !soDigitos(ncm)) return false;
    const auto& t = tabelaNCM();
    const auto it = t.constFind(ncm);
    if (it == t.constEnd()) return false;
    const QDate dia = data.isValid() ? data : TAmbiente::Atual().Agora().date();
    if (it->inicio.isValid() && dia < it->inicio) return false;
    return !it->fim.isValid() || dia <= it->fim;
}

bool ValidarISUF(const QString& AISUF)
{
    if (FiscTexto::SomenteDigitos(AISUF).size() < 9) return false;
    const QString nove = AISUF.left(9);
    if (!soDigitos(nove)) return false;
    int soma = 0;
    for (int i = 0; i < 9; ++i) soma += (nove.at(i).unicode() - '0') * (9 - i);
    int dv = 11 - soma % 11;
    if (dv > 9) dv = 0;
    return dv == nove.at(8).unicode() - '0';
}

bool ValidarCNPJ(const QString& AValue)
{
    return Validadores::ValidarCNPJ(AValue);
}
bool ValidarCPF(const QString& AValue)
{
    return Validadores::ValidarCPF(AValue);
}
bool ValidarCNPJouCPF(const QString& AValue)
{
    return Validadores::ValidarCNPJouCPF(AValue);
}
bool ValidarGTIN(const QString& AValue)
{
    return Validadores::ValidarGTIN(AValue);
}
bool ValidarPrefixoGTIN(const QString& AValue)
{
    return Validadores::ValidarPrefixoGTIN(AValue);
}

QString ObterNomeMunicipio(int xMun, QString& xUF, const QString& pastaTabela, bool lancarErro)
{
    xUF.clear();
    if (!ValidarCodigoUF(xMun / 100000) || xMun < 1000000 || xMun > 9999999) return {};
    const auto tabela = tabelaMunicipios(pastaTabela, lancarErro);
    if (!tabela) return {};
    const auto it = tabela->porCodigo.constFind(xMun);
    if (it == tabela->porCodigo.constEnd()) return {};
    const Municipio& m = tabela->lista[size_t(*it)];
    xUF = m.uf;
    return m.nome;
}

int ObterCodigoMunicipio(const QString& xMun, const QString& xUF, const QString& pastaTabela)
{
    const QString nome = normalizarNome(xMun);
    if (nome.isEmpty()) return 0;
    const auto tabela = tabelaMunicipios(pastaTabela, false);
    if (!tabela) return 0;
    const QString uf = xUF.trimmed().toUpper();
    int parcial = 0;
    for (const Municipio& m : tabela->lista) {
        if (!uf.isEmpty() && m.uf != uf) continue;
        const QString n = normalizarNome(m.nome);
        if (n == nome) return m.codigo;
        if (parcial == 0 && n.contains(nome)) parcial = m.codigo;
    }
    return parcial;
}

} // namespace FiscDFeUtil
