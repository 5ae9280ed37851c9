/*
 * Edits, lists, transmits and cancels CT-e OS documents, kept as the model 67 rows of CTE_MASTER.
 * The editor holds one row as a map from upper-case column name to value; Novo or Abrir fills it,
 * the Define methods change it in memory, and Gravar inserts or updates from it. GerarCTeOS turns
 * that map, with the company, taker and carrier rows, into the fiscal document. The list loads its
 * rows by a filtered query, while transmitting and cancelling open a fresh editor by code, check
 * SITUACAO, talk to the authority through TdmCTe and write back just the columns that changed.
 */
#include "backoffice/transporte/cte/CTeOS.h"

#include "backoffice/transporte/cte/EdicaoCTe.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

void avisar(const QString& t)
{
    TDialogo::Avisar(u("Atenção"), t);
}

// NULL and blank text both come out as an empty string, so callers need a single isEmpty test.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Trimmed again after the cut, which may end on a space: "SAO PAULO" cut at 4 is "SAO ", returned
// as "SAO".
QString corta(const QString& t, int n)
{
    return t.trimmed().left(n).trimmed();
}

// Reads the first row only. An empty optional means no row was found, which differs from a row
// full of NULLs. Keys are upper-cased, so the lookups must spell column names in capitals.
std::optional<QVariantMap> linhaDe(TDados& d, const QString& sql, const QVariantList& p)
{
    QSqlQuery q = d.Executa(sql, p);
    if (!q.next()) return std::nullopt;
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).trimmed().toUpper(), q.value(i));
    return m;
}

// The query must give the code in its first column and the text in its second, since they are read
// by position; a NULL text becomes an empty one.
std::vector<std::pair<int, QString>> pares(TDados& d, const QString& sql, const QVariantList& p = {})
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = d.Executa(sql, p);
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

// The columns of a CT-e OS row the editor writes.
const QStringList& colunasGravadas()
{
    // A new column must be added here to be saved by Gravar. CODIGO is left out because it
    // identifies the row. The names are also the keys of m_linha, so each must be spelled exactly
    // as in the methods that fill it, MINICIPIOFIM included.
    static const QStringList c = {"FKEMPRESA",   "NUMERO",      "SERIE",           "MODELO",      "SITUACAO",     "CHAVE",
                                  "PROTOCOLO",   "XML",         "DATA",            "HORA",        "CFOP",         "FKTOMADOR",
                                  "FKTRANSPORTADOR", "CODMUNINI", "MUNICIPIOINI",  "UFINI",       "CODMUNFIM",    "MINICIPIOFIM",
                                  "UFFIM",       "DESCRICAOSERVICO", "QTD",        "TIPOSERVICO", "TOTAL",        "RECEBIDO",
                                  "VPIS",        "VCOFINS",     "VINSS",           "VIR",         "VCLSS",        "VTOTTIRB",
                                  "RESPSEG",     "XSEG",        "NAPOLICE",        "TAF",         "NROREGESTADUAL", "FINALIDADE",
                                  "DOCUMENTO"};
    return c;
}

// Columns kept as typed text (upper case).
bool colunaDeTexto(const QString& c)
{
    // CHAVE, PROTOCOLO and XML stay out of this list: Define would upper-case them, and the tags
    // of an XML are case-sensitive.
    static const QStringList t = {"DESCRICAOSERVICO", "XSEG", "NAPOLICE", "TAF", "NROREGESTADUAL", "MUNICIPIOINI", "MINICIPIOFIM",
                                  "UFINI", "UFFIM"};
    return t.contains(c);
}

// A company with no series set gets 0, which agrees with the COALESCE(SERIE, 0) of the numbering
// queries.
int serieDaEmpresa(TDados& d, int empresa)
{
    return d.Valor(QStringLiteral("SELECT CTE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa}).toInt();
}

} // namespace

// --- Editor ------------------------------------------------------------------------------------

TEdicaoCTeOS::TEdicaoCTeOS(TDados& dados) : m_dados(dados) {}

QString TEdicaoCTeOS::Texto(const QString& coluna) const
{
    return texto(Valor(coluna));
}

// The type of the value decides, not the name of the column: the text "12,50" is read as 12.50,
// while a numeric value is converted directly.
Currency TEdicaoCTeOS::Dinheiro(const QString& coluna) const
{
    const QVariant v = Valor(coluna);
    // VINSS, VIR, VCLSS and VTOTTIRB are text columns: a decimal comma is accepted.
    if (v.metaType().id() == QMetaType::QString) return Currency::fromVariant(QVariant(v.toString().trimmed().replace(',', '.')));
    return Currency::fromVariant(v);
}

int TEdicaoCTeOS::Inteiro(const QString& coluna) const
{
    return Valor(coluna).toInt();
}

// Changes the map only; the database sees the value when Gravar runs. Text columns are
// upper-cased, and the description and TAF are cut to 30 and 12 characters. A null passes through
// unchanged, so a column can be cleared.
void TEdicaoCTeOS::Define(const QString& coluna, const QVariant& valor)
{
    const QString c = coluna.toUpper();
    QVariant v = valor;
    // Unwrapped so that the map holds money in the same form as the zeros set by Novo.
    if (valor.metaType() == QMetaType::fromType<Currency>()) v = valor.value<Currency>().toVariant();
    if (colunaDeTexto(c) && !v.isNull()) {
        QString t = v.toString().toUpper();
        if (c == QLatin1String("DESCRICAOSERVICO")) t = t.left(30);
        if (c == QLatin1String("TAF")) t = t.left(12);
        v = t;
    }
    m_linha.insert(c, v);
}

// A code of 0 is stored as null, which Gravar refuses. The city's name and state are copied into
// the row, and GerarCTeOS takes them from there without reading CIDADE again.
void TEdicaoCTeOS::DefineOrigem(int cidade)
{
    m_linha.insert(QStringLiteral("CODMUNINI"), cidade ? QVariant(cidade) : QVariant());
    const auto c = linhaDe(m_dados, QStringLiteral("SELECT DESCRICAO, UF FROM CIDADE WHERE CODIGO = ?"), {cidade});
    if (!c) return;
    m_linha.insert(QStringLiteral("MUNICIPIOINI"), corta(texto(c->value("DESCRICAO")), 40));
    m_linha.insert(QStringLiteral("UFINI"), texto(c->value("UF")));
}

// Works as DefineOrigem does, for the end of the journey. The name goes under the key
// MINICIPIOFIM, the one GerarCTeOS reads.
void TEdicaoCTeOS::DefineDestino(int cidade)
{
    m_linha.insert(QStringLiteral("CODMUNFIM"), cidade ? QVariant(cidade) : QVariant());
    const auto c = linhaDe(m_dados, QStringLiteral("SELECT DESCRICAO, UF FROM CIDADE WHERE CODIGO = ?"), {cidade});
    if (!c) return;
    m_linha.insert(QStringLiteral("MINICIPIOFIM"), corta(texto(c->value("DESCRICAO")), 40));
    m_linha.insert(QStringLiteral("UFFIM"), texto(c->value("UF")));
}

// Replaces the whole map, so nothing of a row opened before survives. FKEMPRESA and SERIE must be
// in place before the last step, because ProximoNumero reads both from the map.
void TEdicaoCTeOS::Novo()
{
    const int serie = serieDaEmpresa(m_dados, m_dados.idEmpresa);
    // TAF and the state registration start empty: the document carries the one the user gives.
    m_linha = {{"CODIGO", 0},
               {"FKEMPRESA", m_dados.idEmpresa},
               {"SITUACAO", SituacaoCTeOS::Aberta},
               {"DATA", QDate::currentDate()},
               {"HORA", QTime::currentTime()},
               {"NROREGESTADUAL", QString()},
               {"TAF", QString()},
               {"FINALIDADE", 0},
               {"MODELO", 67},
               {"TIPOSERVICO", 5},
               {"RESPSEG", 0},
               {"DOCUMENTO", "N"},
               {"SERIE", serie}};
    // The amounts start as zero and not as null, so a document saved without them stores 0.
    for (const char* c : {"TOTAL", "RECEBIDO", "VPIS", "VCOFINS", "VINSS", "VIR", "VCLSS", "VTOTTIRB"})
        m_linha.insert(QString::fromLatin1(c), Currency().toVariant());
    m_novo = true;
    ProximoNumero();
}

// The model is part of the condition, so the code of a CTE_MASTER row of another model gives an
// empty map and Abrir returns false.
void TEdicaoCTeOS::ler(int codigo)
{
    m_linha = linhaDe(m_dados, QStringLiteral("SELECT * FROM CTE_MASTER WHERE CODIGO = ? AND MODELO = 67"), {codigo})
                  .value_or(QVariantMap{});
}

bool TEdicaoCTeOS::Abrir(int codigo)
{
    ler(codigo);
    m_novo = false;
    return !m_linha.isEmpty();
}

// Takes the highest number of the company and series plus one: 120 gives 121, and an empty series
// gives 1. The query does not filter by MODELO, so all models in the table share the sequence. The
// number is only put in the map, not reserved, so another terminal can take it before the insert.
int TEdicaoCTeOS::ProximoNumero()
{
    const int empresa = m_linha.value(QStringLiteral("FKEMPRESA"), m_dados.idEmpresa).toInt();
    const int serie = m_linha.value(QStringLiteral("SERIE")).toInt();
    const int maior = m_dados
                          .Valor(QStringLiteral("SELECT MAX(NUMERO) FROM CTE_MASTER WHERE FKEMPRESA = ? AND COALESCE(SERIE, 0) = ?"),
                                 {empresa, serie})
                          .toInt();
    const int numero = maior + 1;
    m_linha.insert(QStringLiteral("NUMERO"), numero);
    return numero;
}

// The values come from m_linha, so a caller must put them in the map before naming their columns
// here.
void TEdicaoCTeOS::gravarColunas(const QStringList& colunas)
{
    AtualizarLinhaCTe(m_dados, m_linha, colunas);
}

// Returns false, after a message, when a required field is missing or the number of a new document
// is taken. An opened row is updated and a new one inserted; database errors are not caught here.
bool TEdicaoCTeOS::Gravar()
{
    const struct
    {
        const char* coluna;
        const char* mensagem;
    } checagens[] = {{"FKTOMADOR", "Informe o Tomador do Serviço"},
                     {"FKTRANSPORTADOR", "Informe o Transportador"},
                     {"CFOP", "Informe o CFOP"},
                     {"CODMUNINI", "Informe o Municipio de Origem"},
                     {"CODMUNFIM", "Informe o Municipio de Destino"}};
    // Checked in the order of the table and stopped at the first gap, so the user gets one message
    // at a time.
    for (const auto& c : checagens) {
        const QVariant v = Valor(QString::fromLatin1(c.coluna));
        // Text that is not a number also counts as missing, because toInt gives 0 for it.
        if (v.isNull() || !v.isValid() || v.toInt() == 0) {
            avisar(u(c.mensagem));
            return false;
        }
    }
    if (!m_novo) {
        QStringList cols;
        // Columns absent from the map are skipped, so the update leaves their stored values alone.
        for (const QString& c : colunasGravadas())
            if (m_linha.contains(c)) cols << c;
        gravarColunas(cols);
        return true;
    }
    const int empresa = Inteiro(QStringLiteral("FKEMPRESA"));
    // Like ProximoNumero, this looks across all models of the series. It catches a typed number
    // that already exists; one taken between this check and the insert is handled by the callback
    // given to InserirLinhaCTe.
    const QVariant tomado =
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CTE_MASTER WHERE FKEMPRESA = ? AND COALESCE(SERIE, 0) = ? AND NUMERO = ?"),
                      {empresa, Inteiro(QStringLiteral("SERIE")), Inteiro(QStringLiteral("NUMERO"))});
    if (tomado.isValid() && !tomado.isNull()) {
        avisar(u("Já existe CTe com esta numeração!"));
        return false;
    }
    // The number typed (another terminal's meanwhile: the next one).
    InserirLinhaCTe(m_dados, m_linha, colunasGravadas(), [this] { ProximoNumero(); }, AntesDeInserir, QStringLiteral("CT-e OS"));
    // Cleared only after the insert succeeded: a second Gravar then updates the same row, while an
    // exception above leaves the document new and ready for another try.
    m_novo = false;
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e OS gravado"),
               QStringLiteral("codigo %1 numero %2").arg(Codigo()).arg(Inteiro(QStringLiteral("NUMERO"))));
    return true;
}

std::vector<std::pair<int, QString>> TEdicaoCTeOS::TiposServico()
{
    return {{5, QStringLiteral("TranspPessoas")}, {6, QStringLiteral("TranspValores")}, {7, QStringLiteral("ExcessoBagagem")}};
}

// Turns the stored type into the document's tpServ, one higher: 5 gives 6, 6 gives 7 and 7 gives
// 8. Anything else gives 0, which the caller must handle.
int TEdicaoCTeOS::TpServ(int tipo)
{
    return tipo >= 5 && tipo <= 7 ? tipo + 1 : 0;
}

std::vector<std::pair<int, QString>> TEdicaoCTeOS::Tomadores()
{
    return pares(m_dados, QStringLiteral("SELECT CODIGO, RAZAO FROM TOMADOR ORDER BY RAZAO"));
}

// Carriers, CFOPs and cities come from a temporary CT-e editor, so both kinds of document offer
// the same choices.
std::vector<std::pair<int, QString>> TEdicaoCTeOS::Transportadoras()
{
    return TEdicaoCTe(m_dados).Transportadoras();
}

std::vector<std::pair<int, QString>> TEdicaoCTeOS::Cfops()
{
    return TEdicaoCTe(m_dados).Cfops();
}

std::vector<std::pair<int, QString>> TEdicaoCTeOS::Cidades()
{
    return TEdicaoCTe(m_dados).Cidades();
}

// Fills the document from the map and the registry tables without writing to the database. A
// registry row that is not found becomes an empty map, so its fields come out empty or zero and no
// error is raised here.
void TEdicaoCTeOS::GerarCTeOS(TCTe& c)
{
    const int empresa = Inteiro(QStringLiteral("FKEMPRESA")) ? Inteiro(QStringLiteral("FKEMPRESA")) : m_dados.idEmpresa;
    const QVariantMap emp =
        linhaDe(m_dados, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {empresa}).value_or(QVariantMap{});
    const QVariantMap par =
        linhaDe(m_dados, QStringLiteral("SELECT AMBIENTE, TIPO_CONTRIBUINTE_CTE, CTE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                {empresa})
            .value_or(QVariantMap{});
    const QVariantMap tom = linhaDe(m_dados, QStringLiteral("SELECT * FROM TOMADOR WHERE CODIGO = ?"), {Inteiro(QStringLiteral("FKTOMADOR"))})
                                .value_or(QVariantMap{});
    const QVariantMap tra =
        linhaDe(m_dados, QStringLiteral("SELECT PLACA, RENAVAM, UFPLACA FROM TRANSPORTADORA WHERE CODIGO = ?"),
                {Inteiro(QStringLiteral("FKTRANSPORTADOR"))})
            .value_or(QVariantMap{});

    TIdeCTe& i = c.ide;
    i.cUF = emp.value("ID_UF").toInt();
    // The first two of the seven digits of an IBGE city code are the state: 3550308 / 100000 gives
    // 35.
    if (i.cUF <= 0) i.cUF = emp.value("ID_CIDADE").toInt() / 100000;
    i.cCT = FiscDFeUtil::GerarCodigoDFe(Inteiro(QStringLiteral("NUMERO")));
    i.CFOP = Texto(QStringLiteral("CFOP"));
    i.natOp = QStringLiteral("PRESTACAO SERVICO TRANSPORTE");
    i.mod = CTe::kModeloCTeOS;
    i.serie = par.value("CTE_SERIE").toInt();
    i.nCT = Inteiro(QStringLiteral("NUMERO"));
    // The emission time is the moment of generation, not the DATA and HORA of the row; Transmitir
    // rewrites those two after the authorisation.
    i.dhEmi = QDateTime::currentDateTime();
    i.tpImp = 1;
    i.tpEmis = 1;
    // The same reading of AMBIENTE as the module's configuration (its web services).
    bool ok = false;
    const int ambiente = texto(par.value("AMBIENTE")).toInt(&ok);
    // Only the number 1 selects homologation. An empty, non-numeric or different AMBIENTE selects
    // production, so this must keep agreeing with the configuration that picks the web services.
    i.tpAmb = ok && ambiente == 1 ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao;
    i.tpCTe = 0;
    i.tpServ = TpServ(Inteiro(QStringLiteral("TIPOSERVICO")));
    // A stored type outside 5 to 7 is sent as 6, the value for the transport of people.
    if (i.tpServ == 0) i.tpServ = 6;
    i.procEmi = 0;
    i.verProc = QStringLiteral("4.0");
    i.cMunEnv = emp.value("ID_CIDADE").toInt();
    i.xMunEnv = texto(emp.value("CIDADE"));
    i.UFEnv = texto(emp.value("UF"));
    i.modal = QStringLiteral("01");
    const int tipo = par.value("TIPO_CONTRIBUINTE_CTE").toInt();
    // The parameter's numbering is not the document's: 1 becomes 2 (exempt from registration), 2
    // becomes 9 (not a contributor) and anything else, an empty parameter included, becomes 1
    // (contributor).
    i.indIEToma = tipo == 1 ? 2 : tipo == 2 ? 9 : 1;
    i.cMunIni = Inteiro(QStringLiteral("CODMUNINI"));
    i.xMunIni = Texto(QStringLiteral("MUNICIPIOINI"));
    i.UFIni = Texto(QStringLiteral("UFINI"));
    i.cMunFim = Inteiro(QStringLiteral("CODMUNFIM"));
    i.xMunFim = Texto(QStringLiteral("MINICIPIOFIM"));
    i.UFFim = Texto(QStringLiteral("UFFIM"));

    TEmitCTe& e = c.Emit;
    e.CNPJ = LimpaDocumento(texto(emp.value("CNPJ")));
    e.IE = LimpaDocumento(texto(emp.value("IE")));
    e.xNome = corta(texto(emp.value("RAZAO")), 60);
    e.xFant = corta(texto(emp.value("FANTASIA")), 60);
    e.enderEmit.xLgr = texto(emp.value("ENDERECO"));
    e.enderEmit.nro = texto(emp.value("NUMERO"));
    e.enderEmit.xBairro = texto(emp.value("BAIRRO"));
    e.enderEmit.cMun = emp.value("ID_CIDADE").toInt();
    e.enderEmit.xMun = texto(emp.value("CIDADE"));
    e.enderEmit.CEP = CepOitoDigitos(texto(emp.value("CEP")));
    e.enderEmit.UF = texto(emp.value("UF"));
    const QString fone = TDados::SoNumero(texto(emp.value("FONE")));
    // A phone outside 6 to 14 digits is left out, not cut. "(11) 3333-4444" leaves 10 digits and
    // is kept.
    e.enderEmit.fone = fone.size() >= 6 && fone.size() <= 14 ? fone : QString();
    const int crt = emp.value("CRT").toInt();
    // An empty or out-of-range CRT keeps the value the document already has.
    if (crt >= 1 && crt <= 4) e.CRT = crt;

    // Reset first, so that a taker whose row is not found leaves the group blank and no earlier
    // data stays in it.
    c.toma = TParteCTe{};
    if (!tom.isEmpty()) {
        c.toma.CNPJCPF = LimpaDocumento(texto(tom.value("CNPJ")));
        const QString ie = texto(tom.value("IE"));
        // An empty registration leaves the field at its default, without passing through
        // LimpaDocumento.
        if (!ie.isEmpty()) c.toma.IE = LimpaDocumento(ie);
        c.toma.xNome = corta(texto(tom.value("RAZAO")), 60);
        c.toma.xFant = corta(texto(tom.value("FANTASIA")), 60);
        c.toma.ender.xLgr = texto(tom.value("ENDERECO"));
        c.toma.ender.nro = texto(tom.value("NUMERO"));
        c.toma.ender.xBairro = texto(tom.value("BAIRRO"));
        c.toma.ender.cMun = tom.value("CODMUN").toInt();
        c.toma.ender.xMun = texto(tom.value("MUNICIPIO"));
        c.toma.ender.CEP = CepOitoDigitos(texto(tom.value("CEP")));
        c.toma.ender.UF = texto(tom.value("UF"));
        // 1058 is Brazil in the Central Bank's country table; takers are given this country
        // whatever their address.
        c.toma.ender.cPais = 1058;
        c.toma.ender.xPais = QStringLiteral("BRASIL");
    }

    c.vPrest.vTPrest = Dinheiro(QStringLiteral("TOTAL"));
    c.vPrest.vRec = Dinheiro(QStringLiteral("RECEBIDO"));
    c.vPrest.Comp.clear();

    // ICMS of another state, all zero (the taker's state is not the remitter's: a CT-e OS has none).
    c.imp.ICMS = TICMSCTe{};
    c.imp.ICMS.CST = QStringLiteral("90");
    c.imp.ICMS.OutraUF = true;
    const Currency tributos = Dinheiro(QStringLiteral("VTOTTIRB"));
    c.imp.vTotTrib = tributos;
    // The same amount goes into vTotTrib and into this sentence, where it is written the Brazilian
    // way: 1234.5 appears as 1.234,50.
    c.imp.infAdFisco = u("Lei da Transparencia: O valor aproximado de tributos incidentes sobre o preço deste servico é de R$") +
                       QLocale(QLocale::Portuguese, QLocale::Brazil).toString(tributos.toDouble(), 'f', 2) +
                       QStringLiteral(" Fonte: IBPT");

    c.infServico.xDescServ = corta(Texto(QStringLiteral("DESCRICAOSERVICO")), 30);
    c.infServico.qCarga = Dinheiro(QStringLiteral("QTD"));
    c.rodoOS = TRodoOSCTe{};
    c.rodoOS.TAF = Texto(QStringLiteral("TAF"));
    c.rodoOS.NroRegEstadual = Texto(QStringLiteral("NROREGESTADUAL"));
    // The plate goes without its hyphen and in capitals: "abc-1d23" becomes "ABC1D23".
    c.rodoOS.placa = texto(tra.value("PLACA")).remove(QLatin1Char('-')).toUpper();
    c.rodoOS.RENAVAM = texto(tra.value("RENAVAM"));
    c.rodoOS.UF = texto(tra.value("UFPLACA"));

    c.infRespTec = TInfRespTecCTe{};
    // The technical contact is filled only when the company row holds "S" and the table has a row;
    // otherwise the group stays blank.
    if (texto(emp.value("RESPONSAVEL_TECNICO")) == QLatin1String("S")) {
        const auto rt = linhaDe(m_dados, QStringLiteral("SELECT FIRST 1 CNPJ, NOME, EMAIL, TELEFONE FROM RESPONSAVEL_TECNICO"), {});
        if (rt) {
            c.infRespTec.CNPJ = LimpaDocumento(texto(rt->value("CNPJ")));
            c.infRespTec.xContato = texto(rt->value("NOME"));
            c.infRespTec.email = texto(rt->value("EMAIL"));
            c.infRespTec.fone = LimpaDocumento(texto(rt->value("TELEFONE")));
        }
    }
}

// --- List --------------------------------------------------------------------------------------

namespace {

// The order must match Titulos and TLinhaCTeOS::Colunas, since a column is chosen by its position;
// the constructor relies on NUMERO being at 0.
QVector<TColunaPesquisa> colunasOS()
{
    return {{u("Número"), QStringLiteral("NUMERO"), TTipoPesquisa::CodigoTexto, {}},
            {QStringLiteral("Data"), QStringLiteral("DATA"), TTipoPesquisa::Nenhuma, {}},
            {QStringLiteral("Chave"), QStringLiteral("CHAVE"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Protocolo"), QStringLiteral("PROTOCOLO"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Total"), QStringLiteral("TOTAL"), TTipoPesquisa::Valor, {}},
            {u("Situação"), QStringLiteral("SITUACAO"), TTipoPesquisa::Nenhuma, {}}};
}

} // namespace

// One text per title of Titulos, in the same order. An invalid date gives an empty cell.
QStringList TLinhaCTeOS::Colunas() const
{
    return {QString::number(numero), data.toString(QStringLiteral("dd/MM/yyyy")), chave, protocolo,
            total.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')), TListaCTeOS::RotuloSituacao(situacao)};
}

TListaCTeOS::TListaCTeOS(TDados& dados) : m_dados(dados), m_pesquisa(colunasOS()), m_cartas(dados)
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
    // The highest number first, as a second click on the number title.
    m_pesquisa.Clicar(0);
    m_pesquisa.Clicar(0);
}

QStringList TListaCTeOS::Titulos()
{
    return {u("Número"), QStringLiteral("Data"), QStringLiteral("Chave"), QStringLiteral("Protocolo"), QStringLiteral("Total"),
            u("Situação")};
}

// Status 1 is the first label, hence n - 1: "4" gives DUPLICIDADE. Text that is not a number from
// 1 to 5 gives an empty label.
QString TListaCTeOS::RotuloSituacao(const QString& s)
{
    static const char* const rotulos[] = {"ABERTA", "TRANSMITIDA", "CANCELADA", "DUPLICIDADE", "INUTILIZADA"};
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 5 ? QString::fromLatin1(rotulos[n - 1]) : QString();
}

// An open document can be changed and sent, a transmitted one cancelled, exported and printed. The
// other statuses turn all five of these flags off.
TBotoesCTeOS TListaCTeOS::Botoes(const QString& s)
{
    TBotoesCTeOS b;
    b.alterar = b.transmitir = s == SituacaoCTeOS::Aberta;
    b.cancelar = b.pdf = b.imprimir = s == SituacaoCTeOS::Transmitida;
    return b;
}

void TListaCTeOS::CarregarDireitos(const QString& menu, const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, menu, form);
}

// The three parameters fill the question marks in the order written: company, first day, last day,
// both days included. When the search text yields no condition, only this fixed filter applies.
TConsultaPesquisa TListaCTeOS::MontarConsulta(const QString& t) const
{
    QList<TCondicaoPesquisa> condicoes;
    if (const auto c = m_pesquisa.Condicao(t)) condicoes << *c;
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, NUMERO, DATA, CHAVE, PROTOCOLO, TOTAL, SITUACAO "
                                                 "FROM CTE_MASTER WHERE CODIGO > 0 AND FKEMPRESA = ? AND DATA BETWEEN ? AND ? "
                                                 "AND MODELO = 67 AND SITUACAO IN ('1', '2', '3', '4', '5') /*where*/"),
                                  condicoes, true, m_pesquisa.Ordem(), {m_dados.idEmpresa, de, ate});
}

// The values are read by position, so the order here must follow the SELECT of MontarConsulta. The
// new rows replace m_linhas only once all are read; an exception on the way leaves the previous
// list in place.
void TListaCTeOS::Filtrar(const QString& t)
{
    const TConsultaPesquisa c = MontarConsulta(t);
    std::vector<TLinhaCTeOS> linhas;
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) {
        TLinhaCTeOS l;
        l.codigo = q.value(0).toInt();
        l.numero = q.value(1).toInt();
        l.data = q.value(2).toDate();
        l.chave = texto(q.value(3));
        l.protocolo = texto(q.value(4));
        l.total = Currency::fromVariant(q.value(5));
        l.situacao = texto(q.value(6));
        linhas.push_back(l);
    }
    m_linhas = std::move(linhas);
}

// Searches the loaded rows only: -1 can also mean that the document exists but the current filter
// hides it.
int TListaCTeOS::Posicao(int codigo) const
{
    for (int i = 0; i < int(m_linhas.size()); ++i)
        if (m_linhas[size_t(i)].codigo == codigo) return i;
    return -1;
}

// Reads the status from the database and not from m_linhas, because another terminal may have sent
// the document since the list was loaded. A row that no longer exists gives false without a
// message.
bool TListaCTeOS::PodeAlterar(int codigo)
{
    TEdicaoCTeOS e(m_dados);
    if (!e.Abrir(codigo)) return false;
    if (e.Situacao() != SituacaoCTeOS::Aberta) {
        avisar(u("CTe não pode ser alterado!"));
        return false;
    }
    return true;
}

void TListaCTeOS::Inutilizar()
{
    avisar(u("Inutilização de numeração não existe no CT-e 4.00."));
}

// Asks for the reason, sends the cancellation event, then queries the key, and marks the row
// cancelled only if that query confirms it. False means that the row was not changed.
bool TListaCTeOS::Cancelar(int codigo, TdmCTe& dm)
{
    TEdicaoCTeOS e(m_dados);
    if (!e.Abrir(codigo)) return false;
    dm.ConfiguraCTe();
    if (e.Situacao() != SituacaoCTeOS::Transmitida) return false;
    QString chave;
    // Keeps only ASCII letters and digits, so spaces or punctuation in the stored key do not spoil
    // the length test.
    for (QChar ch : e.Texto(QStringLiteral("CHAVE")))
        if (ch.isLetterOrNumber() && ch.unicode() < 128) chave += ch;
    if (chave.size() != 44) {
        avisar(u("Este CT-e não tem chave para cancelar."));
        return false;
    }
    // In an access key the state (2) and the year and month (4) come first, so the issuer's CNPJ
    // starts at position 6 and takes 14 characters. Taken from there, it matches the document
    // being cancelled.
    const QString cnpj = chave.mid(6, 14);
    const std::optional<QString> just = ServicoDialogo::Atual().PedirTexto(QStringLiteral("Cancelamento"),
                                                                           QStringLiteral("Justificativa do Cancelamento"), QString(),
                                                                           QString(), QString());
    // No value means that the dialog was dismissed, so it ends without a message.
    if (!just) return false;
    const QString xJust = just->trimmed();
    // Counted after trimming, so padding with spaces does not help: 14 characters are refused and
    // 15 go through.
    if (xJust.size() < 15) {
        avisar(QStringLiteral("Justificativa de cancelamento deve ter mais de 15 caracteres!"));
        return false;
    }
    TRetornoCTe evento;
    QString processado;
    int consulta = 0;
    const QString xml = e.Valor(QStringLiteral("XML")).toString();
    dm.Executar([&](TFiscCTe& m) {
        m.Limpar();
        if (!xml.trimmed().isEmpty()) m.Adicionar().LerXML(xml);
        evento = m.Cancelar(chave, cnpj, e.Texto(QStringLiteral("PROTOCOLO")), xJust, 1);
        // Taken before Limpar, as the page of the event is built from it after the component has
        // been cleared.
        processado = m.UltimoEventoProcessado();
        m.Limpar();
        try {
            consulta = m.Consultar(chave).cStat;
        } catch (const EFiscCTeException& x) {
            // Status 0 means that no answer came, so the outcome is unknown and the exception goes
            // on. Any other status is an answer and is judged below.
            if (x.cStat == 0) throw;
            consulta = x.cStat;
        }
    });
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("cancelamento de CT-e OS"),
               chave + QStringLiteral(" evento ") + QString::number(evento.cStat) + QStringLiteral(" consulta ") +
                   QString::number(consulta));
    // 101 is the authority's status for a cancelled document. The query decides, not the reply to
    // the event, so the row follows what the authority holds.
    if (consulta != 101) {
        avisar(u("Cancelamento não foi realizado!"));
        return false;
    }
    e.m_linha.insert(QStringLiteral("SITUACAO"), SituacaoCTeOS::Cancelada);
    // Written before the page of the event is made: if that fails, the row already shows the
    // cancellation. The stored XML stays that of the authorised document.
    e.gravarColunas({QStringLiteral("SITUACAO")});
    m_pdfEvento = PaginaDoEvento(dm, processado, xml);
    TDialogo::Informar(QStringLiteral("CTe"), QStringLiteral("Status:\n") + QString::number(evento.cStat) + QLatin1Char('-') + evento.xMotivo);
    return true;
}

// Queries any stored key, then generates, signs, validates, stores, sends and stores the result.
// The row is written before and after the send, and the order matters for recovery. True means
// authorised now or found already authorised.
bool TListaCTeOS::Transmitir(int codigo, TdmCTe& dm)
{
    TEdicaoCTeOS e(m_dados);
    if (!e.Abrir(codigo)) return false;
    dm.ConfiguraCTe();
    if (e.Situacao() != SituacaoCTeOS::Aberta) {
        avisar(u("Cte não está Aberto!"));
        return false;
    }
    // Only the existence of the parameter row matters here; without it GerarCTeOS would build the
    // document from an empty map.
    const QVariant par = m_dados.Valor(QStringLiteral("SELECT EMPRESA FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {e.Inteiro("FKEMPRESA")});
    if (!par.isValid() || par.isNull()) {
        avisar(u("Configure os parametros para emissão do CT-e!"));
        return false;
    }
    TFiscCTe& motor = dm.FiscCTe;
    motor.Limpar();

    // A key stored by an earlier send is asked first: the authority may hold it already.
    const QString chave = e.Texto(QStringLiteral("CHAVE"));
    // A document that was not signed before has no key, so it skips the query and goes straight to
    // generation.
    if (chave.size() == 44) {
        int cStat = 0;
        try {
            dm.Executar([&](TFiscCTe& m) { cStat = m.Consultar(chave).cStat; });
        } catch (const EFiscCTeException& x) {
            // An answer (unknown key, ...) lets the new document go; no answer at all stops here.
            if (x.cStat == 0) throw;
            cStat = x.cStat;
        }
        // 100 is the authority's status for an authorised document. Sending again would create a
        // second one, so the row is marked as a duplicate and the method ends with true.
        if (cStat == 100) {
            e.m_linha.insert(QStringLiteral("SITUACAO"), SituacaoCTeOS::Duplicidade);
            e.gravarColunas({QStringLiteral("SITUACAO")});
            avisar(u("CT-e Já Transmitida!"));
            return true;
        }
    }

    motor.Limpar();
    // doc and cte refer into the component, so it must not be cleared before the protocol and the
    // processed XML have been read at the end.
    TConhecimento& doc = motor.Adicionar();
    TCTe& cte = doc.CTe();
    e.GerarCTeOS(cte);
    // Signing and validation come before anything is stored: if either throws, the row keeps its
    // earlier key and XML.
    dm.Executar([&](TFiscCTe&) {
        doc.Assinar();
        doc.Validar();
    });

    // The key and the signed text stored before the send, so a lost answer can be recovered.
    e.m_linha.insert(QStringLiteral("CHAVE"), cte.Id.mid(3));
    e.m_linha.insert(QStringLiteral("XML"), doc.XMLAssinado());
    // The key is the Id without its "CTe" prefix, hence mid(3). SITUACAO is not written yet, so
    // after a failed send the document is still open, and the next attempt queries this key first.
    e.gravarColunas({QStringLiteral("CHAVE"), QStringLiteral("XML")});
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e OS assinado"), cte.Id.mid(3));

    // The return value is not needed, since the protocol and the XML are read from the document
    // itself. An exception here skips the authorisation update below.
    dm.Executar([](TFiscCTe& m) { (void)m.Enviar(); });

    e.m_linha.insert(QStringLiteral("PROTOCOLO"), cte.protCTe.nProt);
    e.m_linha.insert(QStringLiteral("XML"), doc.XMLProcessado());
    e.m_linha.insert(QStringLiteral("SITUACAO"), SituacaoCTeOS::Transmitida);
    e.m_linha.insert(QStringLiteral("DATA"), QDate::currentDate());
    e.m_linha.insert(QStringLiteral("HORA"), QTime::currentTime());
    // Protocol, XML, status and date go in one call, and the processed XML takes the place of the
    // signed one stored before the send.
    e.gravarColunas({QStringLiteral("PROTOCOLO"), QStringLiteral("XML"), QStringLiteral("SITUACAO"), QStringLiteral("DATA"),
                     QStringLiteral("HORA")});
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e OS autorizado"),
               cte.Id.mid(3) + QStringLiteral(" protocolo ") + cte.protCTe.nProt);
    return true;
}

// Asks RecuperarCTe to settle a document whose answer was lost, with the rules that suit a CT-e
// OS: status transmitted, today's date and the time recorded. No result gives false without a
// message here; an answer other than authorised is shown to the user.
bool TListaCTeOS::Recuperar(int codigo, TdmCTe& dm)
{
    TRegrasRecuperacaoCTe regras;
    regras.autorizada = SituacaoCTeOS::Transmitida;
    regras.dataDeHoje = true;
    regras.gravaHora = true;
    const auto r = RecuperarCTe(m_dados, dm, codigo, regras);
    if (!r) return false;
    if (!r->autorizado) {
        avisar(QStringLiteral("Status:\n") + QString::number(r->cStat) + QLatin1Char('-') + r->xMotivo);
        return false;
    }
    // The authorised row stays as it is when a file or the printer fails afterwards.
    try {
        // The steps run in this order, and a failure skips the ones after it. It is logged and
        // shown, yet the method still reports success, because the recovery itself is done.
        GravarXMLCTe(dm, r->xml);
        PDFDoCTe(dm, r->xml);
        ImprimirCTe(dm, r->xml);
    } catch (const EFiscException& e) {
        TLog::Erro(QStringLiteral("CTe"), QStringLiteral("DACTE do CT-e OS recuperado"), e.Message());
        avisar(e.Message());
    }
    TDialogo::Informar(QStringLiteral("CTe"), QStringLiteral("CTe Recuperado com sucesso!"));
    return true;
}

void TListaCTeOS::ConferirTerminal()
{
    ConferirTerminalCTe(m_dados);
}

// Works from the stored XML and not from the row's columns, so the PDF shows what was signed.
// Without a row or an XML it returns an empty string. The XML file is written before the PDF.
QString TListaCTeOS::GerarPDF(int codigo, TdmCTe& dm)
{
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    if (!l || l->xml.trimmed().isEmpty()) return {};
    dm.ConfiguraCTe();
    GravarXMLCTe(dm, l->xml);
    return PDFDoCTe(dm, l->xml);
}

// A document without a stored XML has nothing to print, and the call ends silently.
void TListaCTeOS::Imprimir(int codigo, TdmCTe& dm)
{
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    if (!l || l->xml.trimmed().isEmpty()) return;
    ImprimirCTe(dm, l->xml);
}

bool TListaCTeOS::WhatsApp(int codigo, TdmCTe& dm)
{
    return EnviarCTePorWhatsApp(m_dados, dm, codigo);
}

} // namespace transporte
