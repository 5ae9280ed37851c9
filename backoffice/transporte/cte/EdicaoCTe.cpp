/*
 * Edits one road CT-e row of CTE_MASTER with its load documents and insurers, and carries it
 * through building, signing and sending. The row lives in m_linha, a map keyed by upper-case
 * column name, and reaches the database through a fixed column list, while documents and insurers
 * are written to their own tables one by one. Two flags steer the flow: m_modificado means the map
 * differs from the table, and m_pendente keeps sending disabled until Gravar passes its checks.
 * Novo or Abrir must come first, then edits, Gravar and Transmitir, which builds the document with
 * GerarCTe and stores the key before the send. The free functions for inserting, updating and
 * cleaning take their data as parameters, so they do not depend on the editor.
 */
#include "backoffice/transporte/cte/EdicaoCTe.h"

#include "backoffice/transporte/cte/EventosCTe.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/cte/print/DACTe.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace transporte {

namespace {

// Needed for texts with accents, whose source bytes are UTF-8 and would be misread as Latin-1.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kAtencao = QStringLiteral("Atenção");

void avisar(const QString& texto)
{
    TDialogo::Avisar(kAtencao, texto);
}

// The columns of a road CT-e row the editor writes.
const QStringList& colunasGravadas()
{
    // A column left out here is not stored by GravarLinha, even when Define has put it in the map.
    // CODIGO is absent on purpose: the insert adds it itself and the update uses it in the WHERE.
    // The names must match the table letter for letter, MINICIPIOFIM included.
    static const QStringList c = {
        "FKEMPRESA",     "NUMERO",         "SERIE",          "MODELO",         "TIPO",          "SITUACAO",
        "CHAVE",         "PROTOCOLO",      "XML",            "DATA",           "HORA",          "CFOP",
        "FINALIDADE",    "TOMADOR",        "FK_REMETENTE",   "FK_DESTINATARIO", "FKTRANSPORTADOR", "FK_VEICULO",
        "CODMUNINI",     "MUNICIPIOINI",   "UFINI",          "CODMUNFIM",      "MINICIPIOFIM",  "UFFIM",
        "DATA_ENTREGA",  "DOCUMENTO",      "METRAGEM",       "QTD",            "VALOR_CARGA",   "VALOR_SERVICO",
        "RECEBIDO",      "TOTAL",          "CST_ICMS",       "BASE_ICMS",      "ALIQUOTA_ICMS", "VALOR_ICMS",
        "OUTROS_TRIBUTOS", "VPIS",         "VCOFINS",        "VINSS",          "VIR",           "VCLSS",
        "VTOTTIRB",      "OBS_FISCO",      "OBS_CONTRIBUINTE", "CHAVE_REFERENCIADA", "PESOL",   "PESOB"};
    return c;
}

// Null and blank both become an empty string, so callers need a single isEmpty test; the trim also
// removes the padding of fixed-width columns.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Turns the current row into a map with trimmed upper-case keys. Look-ups in the result must
// therefore use upper-case names, or they silently give an invalid value.
QVariantMap registro(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).trimmed().toUpper(), q.value(i));
    return m;
}

// Reads the first row only. The empty optional tells "no such row" apart from a row whose columns
// are all null, which GerarCTe relies on for the remitter and the recipient.
std::optional<QVariantMap> linhaDe(TDados& d, const QString& sql, const QVariantList& p)
{
    QSqlQuery q = d.Executa(sql, p);
    if (!q.next()) return std::nullopt;
    return registro(q);
}

Currency abnt(const Currency& c)
{
    return ArredondaABNT(c, 2);
}

// Trims again after the cut, because the cut may fall right behind a blank: "AB CD" cut at 3 gives
// "AB", not "AB ".
QString corta(const QString& t, int n)
{
    return t.trimmed().left(n).trimmed();
}

// The text cut into pieces of at most `n` characters at blanks where possible.
QStringList pedacos(const QString& t, int n, int maximo)
{
    QStringList r;
    // Line breaks and runs of blanks become one blank first, so no piece carries a line break into
    // the document.
    QString resto = t.simplified();
    // Text still left after `maximo` pieces is dropped without notice.
    while (!resto.isEmpty() && r.size() < maximo) {
        if (resto.size() <= n) {
            r << resto;
            break;
        }
        // The search starts at index n, not n - 1, so a word ending exactly at the limit still
        // fits. With n = 3, "ABC DEF" has its blank at index 3 and gives "ABC" and "DEF".
        int corte = resto.lastIndexOf(QLatin1Char(' '), n);
        // Without a blank in reach the word is cut hard at n characters; this also guarantees
        // progress, since a cut at 0 would loop on the same text.
        if (corte <= 0) corte = n;
        r << resto.left(corte).trimmed();
        resto = resto.mid(corte).trimmed();
    }
    return r;
}

// Fills only what the tables have in common. Complement, phone and country are left for the caller
// to set after the call.
TEnderecoCTe endereco(const QVariantMap& p, const char* colCidade, const char* colNomeCidade)
{
    TEnderecoCTe e;
    e.xLgr = texto(p.value("ENDERECO"));
    e.nro = texto(p.value("NUMERO"));
    e.xBairro = texto(p.value("BAIRRO"));
    e.cMun = p.value(QString::fromLatin1(colCidade)).toInt();
    e.xMun = texto(p.value(QString::fromLatin1(colNomeCidade)));
    e.CEP = CepOitoDigitos(texto(p.value("CEP")));
    e.UF = texto(p.value("UF"));
    return e;
}

} // namespace

// Removes blanks, parentheses, commas, hyphens, dots and slashes but keeps letters, unlike a
// digits-only filter: "12.345.678/0001-90" becomes "12345678000190" and "ISENTO" stays as it is.
QString LimpaDocumento(const QString& t)
{
    QString r = t;
    static const QRegularExpression re(QStringLiteral("[\\s(),\\-./]"));
    r.remove(re);
    return r;
}

// Restores leading zeros lost in storage: "1310-100" has seven digits and becomes "01310100". No
// digits, more than eight digits or only zeros give an empty string instead of a wrong code.
QString CepOitoDigitos(const QString& t)
{
    const QString d = TDados::SoNumero(t);
    if (d.isEmpty() || d.size() > 8) return QString();
    if (d.toLongLong() == 0) return QString();
    return d.rightJustified(8, QLatin1Char('0'));
}

// Maps a unit to the METRAGEM code that the table of measures in GerarCTe reads back, so both must
// change together. " kg " gives "1"; an unknown or empty unit falls to "3", counted in units.
QString MetragemDaUnidade(const QString& unidade)
{
    const QString un = unidade.trimmed().toUpper();
    if (un == QLatin1String("KG")) return QStringLiteral("1");
    if (un == QLatin1String("TON") || un == QLatin1String("T")) return QStringLiteral("2");
    if (un == QLatin1String("M3")) return QStringLiteral("0");
    if (un == QLatin1String("L") || un == QLatin1String("LT")) return QStringLiteral("4");
    return QStringLiteral("3");
}

TEdicaoCTe::TEdicaoCTe(TDados& dados) : m_dados(dados) {}

QString TEdicaoCTe::Texto(const QString& coluna) const
{
    return texto(Valor(coluna));
}

Currency TEdicaoCTe::Dinheiro(const QString& coluna) const
{
    return Currency::fromVariant(Valor(coluna));
}

int TEdicaoCTe::Inteiro(const QString& coluna) const
{
    return Valor(coluna).toInt();
}

// The callback is optional, so the editor also works with nobody listening. It may run several
// times within one operation.
void TEdicaoCTe::mudou()
{
    if (AoMudar) AoMudar();
}

void TEdicaoCTe::Define(const QString& coluna, const QVariant& valor)
{
    QVariant v = valor;
    // Money is converted before the comparison and the insert, so the map holds it in the same
    // form Novo gives its zero amounts.
    if (valor.metaType() == QMetaType::fromType<Currency>())
        v = valor.value<Currency>().toVariant();
    const QString c = coluna.toUpper();
    // An unchanged value returns early, which keeps the flags untouched and avoids a needless
    // callback. The contains test matters for an invalid value: value() of a missing key is
    // invalid too, and the first assignment would be taken for no change.
    if (m_linha.value(c) == v && m_linha.contains(c)) return;
    m_linha.insert(c, v);
    // The two flags are separate: writing the row clears m_modificado, but m_pendente stays until
    // Gravar has passed its checks.
    m_modificado = true;
    m_pendente = true;
    mudou();
}

// Prepares the row in memory only. CODIGO stays 0 until InserirLinhaCTe draws the real key, so
// nothing may refer to this row in the database before GravarLinha has run.
void TEdicaoCTe::Novo()
{
    m_linha.clear();
    m_documentos.clear();
    m_seguradoras.clear();
    const QVariant serie = m_dados.Valor(QStringLiteral("SELECT CTE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                         {m_dados.idEmpresa});
    m_linha = {{"CODIGO", 0},
               {"FKEMPRESA", m_dados.idEmpresa},
               {"SITUACAO", "A"},
               {"TIPO", "CTE"},
               {"DATA", QDate::currentDate()},
               {"TOMADOR", "0"},
               {"FINALIDADE", 0},
               {"DOCUMENTO", "N"},
               {"MODELO", CTe::kModeloCTe},
               {"METRAGEM", "0"},
               {"SERIE", serie.isNull() ? QVariant(0) : QVariant(serie.toInt())},
               {"QTD", Currency::fromInt(1).toVariant()}};
    // Explicit zeros, because the insert skips columns missing from the map and these amounts
    // would otherwise not be written as 0.
    for (const char* c : {"TOTAL", "RECEBIDO", "VALOR_CARGA", "VALOR_SERVICO", "VPIS", "VCOFINS", "VINSS", "VIR", "VCLSS",
                          "VTOTTIRB", "BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "OUTROS_TRIBUTOS"})
        m_linha.insert(QString::fromLatin1(c), Currency().toVariant());
    m_novo = true;
    m_modificado = true;
    m_pendente = true;
    // Must follow the filling of the map, since the company is read from FKEMPRESA and the result
    // is put into NUMERO.
    ProximoNumero();
    mudou();
}

// Loads row, documents and insurers together. When the row is gone the map ends up empty, which is
// how Abrir detects it.
void TEdicaoCTe::ler(int codigo)
{
    const auto l = linhaDe(m_dados, QStringLiteral("SELECT * FROM CTE_MASTER WHERE CODIGO = ?"), {codigo});
    m_linha = l.value_or(QVariantMap{});
    // Runs after m_linha is replaced, because it selects the documents by Codigo() and not by the
    // parameter.
    RecarregarDocumentos();
    m_seguradoras.clear();
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, RESPONSAVEL, NOME, CNPJ, APOLICE, AVERBACAO, VALOR_SEGURADO "
                                                 "FROM CTE_SEGURADORA WHERE FK_CTE = ? ORDER BY CODIGO"),
                                  {codigo});
    while (q.next()) {
        TSeguradoraCTe s;
        s.codigo = q.value(0).toInt();
        s.responsavel = texto(q.value(1));
        s.nome = texto(q.value(2));
        s.cnpj = texto(q.value(3));
        s.apolice = texto(q.value(4));
        s.averbacao = texto(q.value(5));
        s.valorSegurado = Currency::fromVariant(q.value(6));
        m_seguradoras.push_back(s);
    }
}

bool TEdicaoCTe::Abrir(int codigo)
{
    ler(codigo);
    m_novo = false;
    m_modificado = false;
    // An opened row starts as pending even if it was complete when last saved, so Gravar has to
    // check it again before AtualizaBotoes allows sending.
    m_pendente = true;
    mudou();
    return !m_linha.isEmpty();
}

bool TEdicaoCTe::Recarregar()
{
    // A new row has nothing in the table to read back, and reading would wipe what was typed. For
    // a stored row, unsaved changes are discarded.
    if (m_novo) return true;
    return Abrir(Codigo());
}

// Replaces only the document list; the row's columns and flags stay as they are, so it can run
// while the header has unsaved edits. The value indexes below follow the order of the SELECT.
void TEdicaoCTe::RecarregarDocumentos()
{
    m_documentos.clear();
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NUMERO, DESCRICAO, CHAVE, UNIDADE, FK_DESTINATARIO, QTD, PRECO, "
                                                 "TOTAL FROM CTE_DETALHE WHERE FK_CTE_MASTER = ? ORDER BY CODIGO"),
                                  {Codigo()});
    while (q.next()) {
        TDocumentoCTe d;
        d.codigo = q.value(0).toInt();
        d.numero = q.value(1).toInt();
        d.descricao = texto(q.value(2));
        d.chave = texto(q.value(3));
        d.unidade = texto(q.value(4));
        d.fkDestinatario = q.value(5).toInt();
        d.qtd = Currency::fromVariant(q.value(6));
        d.preco = Currency::fromVariant(q.value(7));
        d.total = Currency::fromVariant(q.value(8));
        m_documentos.push_back(d);
    }
}

// Takes the largest number of the company in its configured series plus one: with 148 stored the
// result is 149. The starting number of the parameters counts only while the series has no rows.
int TEdicaoCTe::ProximoNumero()
{
    const int empresa = m_linha.value(QStringLiteral("FKEMPRESA"), m_dados.idEmpresa).toInt();
    const QVariant serie = m_dados.Valor(QStringLiteral("SELECT CTE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
    // COALESCE puts rows without a series into series 0, which is also what a missing parameter
    // converts to. MAX over no rows is null and converts to 0, the value tested below.
    const int maior = m_dados
                          .Valor(QStringLiteral("SELECT MAX(NUMERO) FROM CTE_MASTER WHERE FKEMPRESA = ? AND "
                                                "COALESCE(SERIE, 0) = ?"),
                                 {empresa, serie.toInt()})
                          .toInt();
    int numero = 0;
    if (maior != 0) {
        numero = maior + 1;
    } else {
        bool ok = false;
        numero = texto(m_dados.Valor(QStringLiteral("SELECT CTE_NUMERO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa}))
                     .toInt(&ok);
        // CTE_NUMERO is read as text, so it may be blank or not a number; then, or when it is zero
        // or negative, numbering starts at 1.
        if (!ok || numero <= 0) numero = 1;
    }
    // Changes the map directly and not through Define, so renumbering inside a save neither calls
    // the listener nor marks the row pending.
    if (m_linha.value(QStringLiteral("NUMERO")).toInt() != numero) {
        m_linha.insert(QStringLiteral("NUMERO"), numero);
        m_modificado = true;
    }
    return numero;
}

// For example, base 1000.00 and rate 12 with CST "00" give 1000 x 12 / 100 = 120.00. Multiplying
// and dividing in one step leaves a single rounding, to two decimals.
void TEdicaoCTe::CalcularICMS()
{
    const QString cst = Texto(QStringLiteral("CST_ICMS"));
    const Currency base = Dinheiro(QStringLiteral("BASE_ICMS"));
    const Currency aliquota = Dinheiro(QStringLiteral("ALIQUOTA_ICMS"));
    Currency valor;
    if ((cst == QLatin1String("00") || cst == QLatin1String("99")) && !base.isZero() && !aliquota.isZero())
        valor = MultiplicaDivideABNT(base, aliquota, Currency::fromInt(100), 2);
    // Stored in all cases, so a change of CST or an emptied base resets the former tax to zero
    // instead of leaving a stale amount.
    Define(QStringLiteral("VALOR_ICMS"), QVariant::fromValue(valor));
}

// Column names go straight into the SQL text, so they must come from lists in the code and never
// from typed input; the values are bound. The list may not be empty, and a listed column missing
// from the map is written as null.
void AtualizarLinhaCTe(TDados& dados, const QVariantMap& linha, const QStringList& colunas)
{
    QStringList sets;
    QVariantList valores;
    for (const QString& c : colunas) {
        sets << c + QStringLiteral(" = ?");
        valores << linha.value(c);
    }
    valores << linha.value(QStringLiteral("CODIGO"));
    TransacaoDados t(dados.Conexao());
    dados.Executa(QStringLiteral("UPDATE CTE_MASTER SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", "))), valores);
    t.Confirma();
}

// Inserts the row and, when its key or number is already taken, asks the caller for another number
// and tries again. `linha` is a reference because the drawn CODIGO must reach the caller, and
// `proximoNumero` has to change NUMERO in that same map or the retry would repeat the failing
// values.
void InserirLinhaCTe(TDados& dados, QVariantMap& linha, const QStringList& colunas, const std::function<void()>& proximoNumero,
                     const std::function<void()>& antesDeInserir, const QString& oQue)
{
    constexpr int kTentativas = 3;
    for (int tentativa = 1;; ++tentativa) {
        // Drawn anew on each attempt, since the error does not say whether CODIGO or the number
        // was the duplicate.
        linha.insert(QStringLiteral("CODIGO"),
                     dados.Numerador(QStringLiteral("CTE_MASTER"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant()));
        // Sits between the choice of the number and the insert, the moment in which another
        // terminal can take the same number.
        if (antesDeInserir) antesDeInserir();
        QStringList cols{QStringLiteral("CODIGO")};
        QVariantList valores{linha.value(QStringLiteral("CODIGO"))};
        QStringList marcas{QStringLiteral("?")};
        for (const QString& c : colunas) {
            // A column absent from the map is left out of the statement, so the table's own
            // default applies instead of an explicit null.
            if (!linha.contains(c) || c == QLatin1String("CODIGO")) continue;
            cols << c;
            valores << linha.value(c);
            marcas << QStringLiteral("?");
        }
        try {
            // Opened inside the try, so the failed transaction's scope has ended before the
            // handler reads the next number.
            TransacaoDados t(dados.Conexao());
            dados.Executa(QStringLiteral("INSERT INTO CTE_MASTER (%1) VALUES (%2)")
                              .arg(cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                          valores);
            t.Confirma();
            return;
        } catch (const ErroBanco& e) {
            // Only a duplicate key is worth a retry; any other database error goes up at once, and
            // so does the third duplicate.
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= kTentativas) throw;
            TLog::Info(QStringLiteral("CTe"), QStringLiteral("numero de ") + oQue + QStringLiteral(" tomado por outro terminal"),
                       linha.value(QStringLiteral("NUMERO")).toString());
            proximoNumero();
        }
    }
}

void TEdicaoCTe::gravarColunas(const QStringList& colunas)
{
    AtualizarLinhaCTe(m_dados, m_linha, colunas);
}

// Keeps only the columns the map holds, because AtualizarLinhaCTe would write null for the missing
// ones. m_modificado is cleared after the write, so a failing update leaves the row marked as
// changed.
void TEdicaoCTe::atualizar()
{
    QStringList cols;
    for (const QString& c : colunasGravadas())
        if (m_linha.contains(c)) cols << c;
    gravarColunas(cols);
    m_modificado = false;
}

// Writes the row without judging whether it is complete, which lets documents and insurers be
// added to an unfinished CT-e. A stored row without changes counts as success and costs no
// statement.
bool TEdicaoCTe::GravarLinha()
{
    if (!m_novo) {
        if (m_modificado) atualizar();
        return true;
    }
    const int empresa = Inteiro(QStringLiteral("FKEMPRESA"));
    const QVariant taken = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CTE_MASTER WHERE FKEMPRESA = ? AND NUMERO = ?"),
                                         {empresa, Inteiro(QStringLiteral("NUMERO"))});
    if (taken.isValid() && !taken.isNull()) {
        avisar(u("Já existe CTe com esta numeração!"));
        return false;
    }
    // The number of the moment (another terminal's meanwhile: the next one).
    ProximoNumero();
    // The lambda renumbers m_linha itself, the map passed by reference, so the next attempt sees
    // the new number.
    InserirLinhaCTe(m_dados, m_linha, colunasGravadas(), [this] { ProximoNumero(); }, AntesDeInserir, QStringLiteral("CT-e"));
    m_novo = false;
    m_modificado = false;
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e gravado"),
               QStringLiteral("codigo %1 numero %2").arg(Codigo()).arg(Inteiro(QStringLiteral("NUMERO"))));
    return true;
}

// The row is written before the checks, so a false result after a warning still leaves it stored.
// It then remains pending, and the user can complete it later without losing what was typed.
bool TEdicaoCTe::Gravar()
{
    if (!GravarLinha()) return false;
    mudou();
    // Asks for the registered plate and not the typed one: a plate unknown to VEICULOS_CAVALO is
    // refused just like a blank.
    if (PlacaRegistrada().isEmpty()) {
        avisar(QStringLiteral("Informe a Placa"));
        return false;
    }
    if (Valor(QStringLiteral("CST_ICMS")).isNull() || Texto(QStringLiteral("CST_ICMS")).isEmpty()) {
        avisar(QStringLiteral("Informe o CST"));
        return false;
    }
    if (Valor(QStringLiteral("METRAGEM")).isNull() || Texto(QStringLiteral("METRAGEM")).isEmpty()) {
        avisar(QStringLiteral("Informe a Metragem"));
        return false;
    }
    if (m_documentos.empty()) {
        avisar(QStringLiteral("Informe os itens da NF-e"));
        return false;
    }
    // Reached only with all checks passed; this is what lets AtualizaBotoes enable sending. Any
    // later Define with a new value, or a change to a document, sets the flag again.
    m_pendente = false;
    mudou();
    return true;
}

// An unknown or empty status gives an empty label.
QString TEdicaoCTe::RotuloSituacao(const QString& s)
{
    if (s == QLatin1String("A")) return QStringLiteral("ABERTO");
    if (s == QLatin1String("T")) return QStringLiteral("TRANSMITIDO");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADO");
    if (s == QLatin1String("D")) return QStringLiteral("DUPLICIDADE");
    if (s == QLatin1String("I")) return QStringLiteral("INUTILIZADO");
    return QString();
}

TEstadoCTe TEdicaoCTe::AtualizaBotoes() const
{
    TEstadoCTe e;
    const QString s = Situacao();
    const bool aberto = s == QLatin1String("A");
    e.gravar = aberto;
    // An open status is not enough: the last Gravar must also have succeeded with no change since.
    e.transmitir = aberto && !m_pendente;
    e.importar = aberto;
    e.cabecalho = aberto;
    e.itens = aberto;
    e.abas = aberto;
    e.imprimir = s == QLatin1String("T");
    e.rotulo = RotuloSituacao(s);
    return e;
}

// --- Documents --------------------------------------------------------------------------------

bool TEdicaoCTe::CfopValido()
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT CODIGO FROM CFOP WHERE CODIGO = ? AND ATIVO = 'S' AND TIPO = 'S'"),
                                     {Inteiro(QStringLiteral("CFOP"))});
    return v.isValid() && !v.isNull();
}

// Creates the document in the table at once and returns its index in the list, not its CODIGO.
// Failures are raised, as the caller has no row to go on with.
int TEdicaoCTe::NovoDocumento()
{
    if (!CfopValido()) throw EFiscException(u("CFOP não encontrado!"));
    // The document refers to the CT-e by Codigo(), which is 0 for a new row, so the parent has to
    // be stored first.
    if (m_novo || m_modificado) {
        if (!GravarLinha()) throw EFiscException(u("Já existe CTe com esta numeração!"));
    }
    TDocumentoCTe d;
    d.codigo = m_dados.Numerador(QStringLiteral("CTE_DETALHE"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
    d.qtd = Currency::fromInt(1);
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("INSERT INTO CTE_DETALHE (CODIGO, FK_CTE_MASTER, QTD, PRECO, TOTAL) VALUES (?, ?, ?, ?, ?)"),
                    {d.codigo, Codigo(), d.qtd.toVariant(), d.preco.toVariant(), d.total.toVariant()});
    t.Confirma();
    m_documentos.push_back(d);
    m_pendente = true;
    mudou();
    return int(m_documentos.size()) - 1;
}

// Expects the caller to have changed the list entry already and writes it whole. An index outside
// the list raises std::out_of_range through at().
void TEdicaoCTe::GravarDocumento(int i, bool recalcular)
{
    TDocumentoCTe& d = m_documentos.at(size_t(i));
    // Quantity 3 at price 10.50 gives 31.50. With recalcular false the total given by the caller
    // stands, for amounts that are not the product of the two.
    if (recalcular) d.total = (d.qtd * d.preco).roundCents();
    TransacaoDados t(m_dados.Conexao());
    // Texts are cut only in the bound values; the entry in memory keeps its full length until the
    // documents are read again. A recipient of 0 means none and is stored as null.
    m_dados.Executa(QStringLiteral("UPDATE CTE_DETALHE SET NUMERO = ?, DESCRICAO = ?, CHAVE = ?, UNIDADE = ?, FK_DESTINATARIO = ?, "
                                   "QTD = ?, PRECO = ?, TOTAL = ? WHERE CODIGO = ?"),
                    {d.numero, corta(d.descricao, 100), corta(d.chave, 44), corta(d.unidade, 3),
                     d.fkDestinatario ? QVariant(d.fkDestinatario) : QVariant(), d.qtd.toVariant(), d.preco.toVariant(),
                     d.total.toVariant(), d.codigo});
    t.Confirma();
    m_pendente = true;
    mudou();
}

void TEdicaoCTe::ExcluirDocumento(int i)
{
    // A copy, because the entry is erased below. The list changes only after the commit, so a
    // failing delete keeps memory and table alike; later entries then move down by one index.
    const TDocumentoCTe d = m_documentos.at(size_t(i));
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM CTE_DETALHE WHERE CODIGO = ?"), {d.codigo});
    t.Confirma();
    m_documentos.erase(m_documentos.begin() + i);
    m_pendente = true;
    mudou();
}

// --- Insurers ---------------------------------------------------------------------------------

int TEdicaoCTe::NovaSeguradora()
{
    // The parent is stored here, although the insurer itself is not yet, because GravarSeguradora
    // will need a valid Codigo().
    if (m_novo || m_modificado) {
        if (!GravarLinha()) throw EFiscException(u("Já existe CTe com esta numeração!"));
    }
    TSeguradoraCTe s;
    // Proposes the whole load value as insured amount. The entry exists only in memory, with
    // codigo 0, until GravarSeguradora runs.
    s.valorSegurado = Dinheiro(QStringLiteral("VALOR_CARGA"));
    m_seguradoras.push_back(s);
    return int(m_seguradoras.size()) - 1;
}

void TEdicaoCTe::GravarSeguradora(int i)
{
    TSeguradoraCTe& s = m_seguradoras.at(size_t(i));
    TransacaoDados t(m_dados.Conexao());
    // Code 0 marks an insurer not yet stored: it gets its key and is inserted, while any other
    // code updates the existing row.
    if (s.codigo == 0) {
        s.codigo = m_dados.Numerador(QStringLiteral("CTE_SEGURADORA"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
        m_dados.Executa(QStringLiteral("INSERT INTO CTE_SEGURADORA (CODIGO, FK_CTE, RESPONSAVEL, NOME, CNPJ, APOLICE, AVERBACAO, "
                                       "VALOR_SEGURADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {s.codigo, Codigo(), corta(s.responsavel, 100), corta(s.nome, 100), corta(s.cnpj, 20),
                         corta(s.apolice, 100), corta(s.averbacao, 100), s.valorSegurado.toVariant()});
    } else {
        m_dados.Executa(QStringLiteral("UPDATE CTE_SEGURADORA SET RESPONSAVEL = ?, NOME = ?, CNPJ = ?, APOLICE = ?, AVERBACAO = ?, "
                                       "VALOR_SEGURADO = ? WHERE CODIGO = ?"),
                        {corta(s.responsavel, 100), corta(s.nome, 100), corta(s.cnpj, 20), corta(s.apolice, 100),
                         corta(s.averbacao, 100), s.valorSegurado.toVariant(), s.codigo});
    }
    t.Confirma();
}

void TEdicaoCTe::ExcluirSeguradora(int i)
{
    const TSeguradoraCTe s = m_seguradoras.at(size_t(i));
    // An insurer that was never stored has no row to delete and only leaves the list.
    if (s.codigo) {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM CTE_SEGURADORA WHERE CODIGO = ?"), {s.codigo});
        t.Confirma();
    }
    m_seguradoras.erase(m_seguradoras.begin() + i);
}

// --- Look-ups ---------------------------------------------------------------------------------

namespace {

// The query must return the whole-number code first and the caption second, since the columns are
// read by position.
std::vector<std::pair<int, QString>> pares(TDados& d, const QString& sql, const QVariantList& p = {})
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = d.Executa(sql, p);
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

} // namespace

std::vector<std::pair<int, QString>> TEdicaoCTe::Remetentes()
{
    return pares(m_dados, QStringLiteral("SELECT CODIGO, NOME FROM CTE_REMETENTE ORDER BY NOME"));
}

std::vector<std::pair<int, QString>> TEdicaoCTe::Destinatarios()
{
    return pares(m_dados, QStringLiteral("SELECT CODIGO, NOME FROM CTE_DESTINATARIO ORDER BY NOME"));
}

std::vector<std::pair<int, QString>> TEdicaoCTe::Transportadoras()
{
    return pares(m_dados, QStringLiteral("SELECT CODIGO, NOME FROM TRANSPORTADORA ORDER BY NOME"));
}

std::vector<std::pair<int, QString>> TEdicaoCTe::Cidades()
{
    // Gives captions such as "CAMPINAS - SP". COALESCE is needed because joining a null state in
    // SQL would make the whole caption null.
    return pares(m_dados, QStringLiteral("SELECT CODIGO, TRIM(DESCRICAO) || ' - ' || COALESCE(UF, '') FROM CIDADE ORDER BY DESCRICAO"));
}

std::vector<std::pair<int, QString>> TEdicaoCTe::Cfops()
{
    // Uses the same ATIVO and TIPO conditions as CfopValido, so each code offered here is also
    // accepted when a document is added.
    return pares(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM CFOP WHERE ATIVO = 'S' AND TIPO = 'S' ORDER BY CODIGO"));
}

QStringList TEdicaoCTe::Placas()
{
    QStringList r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT PLACA FROM VEICULOS_CAVALO ORDER BY PLACA"));
    while (q.next()) r << texto(q.value(0));
    return r;
}

std::vector<TReboqueCTe> TEdicaoCTe::Reboques(const QString& placa)
{
    std::vector<TReboqueCTe> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, PLACA, UF, RENAVAM, CARROCERIA, TARA, PESO FROM VEICULOS_REBOQUE "
                                                 "WHERE PLACA_CAVALO = ? ORDER BY CODIGO"),
                                  {placa.trimmed()});
    while (q.next()) {
        TReboqueCTe t;
        t.codigo = q.value(0).toInt();
        t.placa = texto(q.value(1));
        t.uf = texto(q.value(2));
        t.renavam = texto(q.value(3));
        t.carroceria = q.value(4).toInt();
        t.tara = Currency::fromVariant(q.value(5));
        t.peso = Currency::fromVariant(q.value(6));
        r.push_back(t);
    }
    return r;
}

QString TEdicaoCTe::DescricaoCfop()
{
    return texto(m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM CFOP WHERE CODIGO = ?"), {Inteiro(QStringLiteral("CFOP"))}));
}

// Returns the plate as registered, or an empty string both for no plate and for one not in the
// table, so a caller needs only one test.
QString TEdicaoCTe::PlacaRegistrada()
{
    const QString placa = Texto(QStringLiteral("FK_VEICULO"));
    if (placa.isEmpty()) return QString();
    return texto(m_dados.Valor(QStringLiteral("SELECT PLACA FROM VEICULOS_CAVALO WHERE PLACA = ?"), {placa}));
}

QString TEdicaoCTe::NomeCidade(int codigo)
{
    return texto(m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM CIDADE WHERE CODIGO = ?"), {codigo}));
}

// --- Building ---------------------------------------------------------------------------------

TCTe& TEdicaoCTe::GerarCTe(TFiscCTe& motor)
{
    TCTe& c = motor.Adicionar().CTe();
    GerarCTe(c);
    return c;
}

// Fills the document from the row, the documents in memory and fresh reads of company, parameters,
// remitter and recipient. It writes nothing to the database. Lists and optional groups are cleared
// before filling, so leftovers of an earlier build do not remain in them.
void TEdicaoCTe::GerarCTe(TCTe& c)
{
    // A row without a company uses the current one.
    const int empresa = Inteiro(QStringLiteral("FKEMPRESA")) ? Inteiro(QStringLiteral("FKEMPRESA")) : m_dados.idEmpresa;
    const QVariantMap emp =
        linhaDe(m_dados, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {empresa}).value_or(QVariantMap{});
    const QVariantMap par = linhaDe(m_dados,
                                    QStringLiteral("SELECT AMBIENTE, TIPO_CONTRIBUINTE_CTE, CTE_PIS, CTE_COFINS FROM "
                                                   "VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                    {empresa})
                                .value_or(QVariantMap{});
    const auto rem = linhaDe(m_dados, QStringLiteral("SELECT * FROM CTE_REMETENTE WHERE CODIGO = ?"),
                             {Inteiro(QStringLiteral("FK_REMETENTE"))});
    const auto dest = linhaDe(m_dados, QStringLiteral("SELECT * FROM CTE_DESTINATARIO WHERE CODIGO = ?"),
                              {Inteiro(QStringLiteral("FK_DESTINATARIO"))});

    // Identification.
    TIdeCTe& i = c.ide;
    i.cUF = emp.value("ID_UF").toInt();
    // Without a state code, the first two digits of the seven-digit IBGE city code serve: 3550308
    // / 100000 = 35.
    if (i.cUF <= 0) i.cUF = emp.value("ID_CIDADE").toInt() / 100000;
    i.cCT = FiscDFeUtil::GerarCodigoDFe(Inteiro(QStringLiteral("NUMERO")));
    i.CFOP = Texto(QStringLiteral("CFOP"));
    i.natOp = corta(DescricaoCfop(), 50);
    i.mod = CTe::kModeloCTe;
    i.serie = Inteiro(QStringLiteral("SERIE"));
    i.nCT = Inteiro(QStringLiteral("NUMERO"));
    // The issue time is the moment of building, not the row's DATA; Transmitir copies this date
    // back to the row after authorisation.
    i.dhEmi = QDateTime::currentDateTime();
    i.tpImp = 1;
    i.tpEmis = 1;
    const QVariant amb = par.value("AMBIENTE");
    // Null must be tested apart, because it would convert to 0 and select production. With null or
    // another number tpAmb keeps the value it had.
    if (!amb.isNull() && amb.toInt() == 0)
        i.tpAmb = TFiscTipoAmbiente::taProducao;
    else if (!amb.isNull() && amb.toInt() == 1)
        i.tpAmb = TFiscTipoAmbiente::taHomologacao;
    i.tpCTe = Inteiro(QStringLiteral("FINALIDADE")) == 1 ? 1 : 0;
    i.procEmi = 0;
    i.verProc = QStringLiteral("4.0");
    i.cMunEnv = emp.value("ID_CIDADE").toInt();
    i.xMunEnv = texto(emp.value("CIDADE"));
    i.UFEnv = texto(emp.value("UF"));
    i.modal = QStringLiteral("01");
    i.tpServ = 0;
    i.cMunIni = Inteiro(QStringLiteral("CODMUNINI"));
    i.xMunIni = NomeCidade(i.cMunIni);
    // The city table has priority; the name kept in the row is used when the code is missing
    // there.
    if (i.xMunIni.isEmpty()) i.xMunIni = Texto(QStringLiteral("MUNICIPIOINI"));
    i.UFIni = Texto(QStringLiteral("UFINI"));
    i.cMunFim = Inteiro(QStringLiteral("CODMUNFIM"));
    i.xMunFim = NomeCidade(i.cMunFim);
    if (i.xMunFim.isEmpty()) i.xMunFim = Texto(QStringLiteral("MINICIPIOFIM"));
    i.UFFim = Texto(QStringLiteral("UFFIM"));
    i.retira = 0;
    i.xDetRetira.clear();
    const QString tomador = Texto(QStringLiteral("TOMADOR"));
    // TOMADOR "1" makes the recipient the taker (3); any other value, blank included, makes it the
    // remitter (0). The choice of indIEToma below follows the same split.
    i.toma = tomador == QLatin1String("1") ? 3 : 0;
    // The taker's position in the state registration list.
    const int padrao = par.value("TIPO_CONTRIBUINTE_CTE").toInt();
    // Parameter 1 gives 2, parameter 2 gives 9, and anything else, null included, gives 1. It
    // serves only when the taker's own record cannot be found.
    const int indPadrao = padrao == 1 ? 2 : padrao == 2 ? 9 : 1;
    if (tomador == QLatin1String("1")) {
        if (dest) {
            const QString ie = texto(dest->value("IE"));
            // No registration or "ISENTO" in any letter case gives 9, a real registration gives 1.
            // For a remitter the CONTRIBUINTE flag decides instead.
            i.indIEToma = ie.isEmpty() || ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0 ? 9 : 1;
        } else {
            i.indIEToma = indPadrao;
        }
    } else {
        if (rem)
            i.indIEToma = texto(rem->value("CONTRIBUINTE")) == QLatin1String("S") ? 1 : 9;
        else
            i.indIEToma = indPadrao;
    }

    // Complements.
    c.ObsFisco.clear();
    // At most ten entries of up to 60 characters each; longer text is lost beyond that.
    for (const QString& p : pedacos(Texto(QStringLiteral("OBS_FISCO")), 60, 10)) c.ObsFisco.push_back({QStringLiteral("Fisco"), p});
    c.xObs = corta(Texto(QStringLiteral("OBS_CONTRIBUINTE")), 2000);
    c.fluxo.xOrig = i.xMunIni.left(15).trimmed();
    c.fluxo.xDest = i.xMunFim.left(15).trimmed();

    // Issuer.
    TEmitCTe& e = c.Emit;
    e.CNPJ = LimpaDocumento(texto(emp.value("CNPJ")));
    e.IE = LimpaDocumento(texto(emp.value("IE")));
    e.xNome = corta(texto(emp.value("RAZAO")), 60);
    e.xFant = corta(texto(emp.value("FANTASIA")), 60);
    e.enderEmit = endereco(emp, "ID_CIDADE", "CIDADE");
    e.enderEmit.xCpl = corta(texto(emp.value("COMPLEMENTO")), 60);
    const QString fone = TDados::SoNumero(texto(emp.value("FONE")));
    // A number outside 6 to 14 digits is left blank rather than sent malformed.
    e.enderEmit.fone = fone.size() >= 6 && fone.size() <= 14 ? fone : QString();
    const int crt = emp.value("CRT").toInt();
    // A value outside 1 to 4, null included, leaves the field as it was.
    if (crt >= 1 && crt <= 4) e.CRT = crt;

    // Remitter.
    c.rem = TParteCTe{};
    // When the record is missing, the group stays in its freshly reset state.
    if (rem) {
        c.rem.CNPJCPF = LimpaDocumento(texto(rem->value("CNPJ")));
        // The registration is sent only for a contributor, which keeps it in line with indIEToma
        // above.
        if (texto(rem->value("CONTRIBUINTE")) == QLatin1String("S")) c.rem.IE = LimpaDocumento(texto(rem->value("IE")));
        c.rem.xNome = corta(texto(rem->value("NOME")), 60);
        c.rem.xFant = c.rem.xNome;
        c.rem.ender = endereco(*rem, "ID_CIDADE", "CIDADE");
        c.rem.ender.cPais = 1058;
        c.rem.ender.xPais = QStringLiteral("Brasil");
    }
    // Recipient.
    c.dest = TParteCTe{};
    if (dest) {
        c.dest.CNPJCPF = LimpaDocumento(texto(dest->value("CNPJ")));
        const QString ie = texto(dest->value("IE"));
        // "ISENTO" is a word and not a registration number, so the field then stays empty.
        if (!ie.isEmpty() && ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) != 0) c.dest.IE = LimpaDocumento(ie);
        c.dest.xNome = corta(texto(dest->value("NOME")), 60);
        c.dest.ender = endereco(*dest, "ID_CIDADE", "CIDADE");
        c.dest.ender.cPais = 1058;
        c.dest.ender.xPais = QStringLiteral("Brasil");
    }

    // Values of the service (the component's name within the layout's 15 characters).
    c.vPrest.vTPrest = Dinheiro(QStringLiteral("VALOR_SERVICO"));
    c.vPrest.vRec = Dinheiro(QStringLiteral("RECEBIDO"));
    c.vPrest.Comp.clear();
    // The whole service value goes in as one component, so the components add up to vTPrest.
    c.vPrest.Comp.push_back({QStringLiteral("VALOR LIQUIDO"), Dinheiro(QStringLiteral("VALOR_SERVICO"))});

    // Taxes.
    TICMSCTe& icms = c.imp.ICMS;
    icms = TICMSCTe{};
    const QString cst = Texto(QStringLiteral("CST_ICMS"));
    const Currency vBC = abnt(Dinheiro(QStringLiteral("BASE_ICMS")));
    const Currency pICMS = abnt(Dinheiro(QStringLiteral("ALIQUOTA_ICMS")));
    const Currency vICMS = abnt(Dinheiro(QStringLiteral("VALOR_ICMS")));
    // These codes carry base, rate and tax, while the group below carries the code alone. Any
    // other CST leaves the group at its defaults, so a new code has to be added here to reach the
    // document.
    if (cst == QLatin1String("00") || cst == QLatin1String("20") || cst == QLatin1String("60") || cst == QLatin1String("90")) {
        icms.CST = cst;
        icms.vBC = vBC;
        icms.pICMS = pICMS;
        icms.vICMS = vICMS;
        if (cst == QLatin1String("20")) icms.pRedBC = PercentualReducao();
    } else if (cst == QLatin1String("40") || cst == QLatin1String("41") || cst == QLatin1String("51")) {
        icms.CST = cst;
    }
    c.imp.vTotTrib = Dinheiro(QStringLiteral("OUTROS_TRIBUTOS"));

    // Normal CT-e data.
    c.infCarga = TInfCargaCTe{};
    c.infCarga.vCarga = Dinheiro(QStringLiteral("VALOR_CARGA"));
    // The predominant product is the description of the first document, the one with the lowest
    // CODIGO after a reload.
    if (!m_documentos.empty()) c.infCarga.proPred = corta(m_documentos.front().descricao, 60);
    struct Medida
    {
        const char* metragem;
        const char* cUnid;
        const char* tpMed;
    };
    // Keyed by METRAGEM: "1" gives unit "01" with "PESO BRUTO". A code not in the table keeps the
    // units set just below.
    static const Medida medidas[] = {{"0", "00", "PESO CUBADO"}, {"1", "01", "PESO BRUTO"}, {"2", "02", "PESO BRUTO"},
                                     {"3", "03", "UNIDADES"},    {"4", "04", "LITRAGEM"}};
    TInfQCTe q;
    q.cUnid = QStringLiteral("03");
    q.tpMed = QStringLiteral("UNIDADES");
    for (const Medida& m : medidas)
        if (Texto(QStringLiteral("METRAGEM")) == QLatin1String(m.metragem)) {
            q.cUnid = QString::fromLatin1(m.cUnid);
            q.tpMed = QString::fromLatin1(m.tpMed);
        }
    q.qCarga = Dinheiro(QStringLiteral("QTD"));
    c.infCarga.infQ.push_back(q);
    c.infNFe.clear();
    c.infOutros.clear();
    // One kind for the whole CT-e: "S" describes each document by number and total, anything else
    // sends only the NF-e keys. The two lists are not mixed.
    const bool avulsos = Texto(QStringLiteral("DOCUMENTO")) == QLatin1String("S");
    for (const TDocumentoCTe& d : m_documentos) {
        if (avulsos) {
            TInfOutrosCTe o;
            o.tpDoc = QStringLiteral("00");
            o.descOutros = corta(d.descricao, 100);
            o.nDoc = QString::number(d.numero);
            o.vDocFisc = d.total.roundCents();
            c.infOutros.push_back(o);
        } else {
            c.infNFe << d.chave.trimmed();
        }
    }
    c.rodo.RNTRC = QStringLiteral("00000000");
    c.rodo.occ.clear();

    // Technical responsible.
    c.infRespTec = TInfRespTecCTe{};
    // The group is filled only when the company asks for it and the table has a row; otherwise it
    // stays reset.
    if (texto(emp.value("RESPONSAVEL_TECNICO")) == QLatin1String("S")) {
        const auto rt = linhaDe(m_dados, QStringLiteral("SELECT FIRST 1 CNPJ, NOME, EMAIL, TELEFONE FROM RESPONSAVEL_TECNICO"), {});
        if (rt) {
            c.infRespTec.CNPJ = LimpaDocumento(texto(rt->value("CNPJ")));
            c.infRespTec.xContato = texto(rt->value("NOME"));
            c.infRespTec.email = texto(rt->value("EMAIL"));
            c.infRespTec.fone = LimpaDocumento(texto(rt->value("TELEFONE")));
        }
    }

    // Complement CT-e.
    c.infCteComp.clear();
    if (Inteiro(QStringLiteral("FINALIDADE")) == 1) c.infCteComp << Texto(QStringLiteral("CHAVE_REFERENCIADA"));
}

// Service 1000.00 and base 800.00 give (1000 - 800) x 100 / 1000 = 20.00.
Currency TEdicaoCTe::PercentualReducao() const
{
    const Currency servico = Dinheiro(QStringLiteral("VALOR_SERVICO"));
    const Currency base = Dinheiro(QStringLiteral("BASE_ICMS"));
    // Zero is returned when there is no reduction to express: base equal to or above the service,
    // or negative. A service of zero or less stops here too, which also prevents a division by
    // zero.
    if (servico <= Currency() || base >= servico || base < Currency()) return Currency();
    return MultiplicaDivideABNT(servico - base, Currency::fromInt(100), servico, 2);
}

// Collects doubts, not errors: Transmitir shows them in one question and the user may go on. Other
// CST codes give an empty list, so no question appears.
QStringList TEdicaoCTe::AvisosICMS() const
{
    QStringList r;
    const QString cst = Texto(QStringLiteral("CST_ICMS"));
    if (cst == QLatin1String("20") && PercentualReducao().isZero())
        r << u("CST 20: a base de cálculo não é menor que o valor do serviço, o percentual de redução sai 0,00.");
    if (cst == QLatin1String("60")) {
        if (Dinheiro(QStringLiteral("BASE_ICMS")).isZero()) r << u("CST 60: a base de cálculo do ICMS retido está zerada.");
        if (Dinheiro(QStringLiteral("ALIQUOTA_ICMS")).isZero()) r << u("CST 60: a alíquota do ICMS retido está zerada.");
        if (Dinheiro(QStringLiteral("VALOR_ICMS")).isZero()) r << u("CST 60: o valor do ICMS retido está zerado.");
    }
    return r;
}

// --- Transmission -----------------------------------------------------------------------------

bool TEdicaoCTe::Transmitir(TdmCTe& dm)
{
    // 1.
    if (Valor(QStringLiteral("CFOP")).isNull() || Inteiro(QStringLiteral("CFOP")) == 0) {
        avisar(QStringLiteral("Digite a CFOP!"));
        return false;
    }
    if (Texto(QStringLiteral("CST_ICMS")).isEmpty()) {
        avisar(QStringLiteral("Digite o CST!"));
        return false;
    }
    // Asked before any write or contact with the authority, so a "no" leaves everything as it was.
    const QStringList avisos = AvisosICMS();
    if (!avisos.isEmpty() &&
        !TDialogo::Confirmar(u("Confirmação"), avisos.join(QStringLiteral("\r\n")) + u("\r\nDeseja transmitir assim mesmo?")))
        return false;

    // 2.
    dm.ConfiguraCTe();
    // The engine is shared through the data module and may still hold documents of an earlier
    // operation, hence the clearing.
    TFiscCTe& motor = dm.FiscCTe;
    motor.Limpar();

    // 3. A key stored by an earlier send is asked first: the authority may hold it already.
    const QString chave = Texto(QStringLiteral("CHAVE"));
    // An access key has 44 digits; a shorter or empty value means that no send got as far as
    // storing one.
    if (chave.size() == 44) {
        const QString xml = Valor(QStringLiteral("XML")).toString();
        if (!xml.trimmed().isEmpty()) motor.Adicionar().LerXML(xml);
        int cStat = 0;
        try {
            dm.Executar([&](TFiscCTe& m) { cStat = m.Consultar(chave).cStat; });
        } catch (const EFiscCTeException& e) {
            // An answer (unknown key, ...) lets the new document go; no answer at all stops here,
            // since the stored one might be authorised.
            if (e.cStat == 0) throw;
            cStat = e.cStat;
        }
        if (cStat == 100) {
            avisar(u("Conhecimento de frete já transmitido!"));
            // Define marks the row as changed, which GravarLinha needs in order to write it. The
            // method then returns true although nothing was sent now, because the authority
            // already holds the document.
            Define(QStringLiteral("SITUACAO"), QStringLiteral("D"));
            GravarLinha();
            mudou();
            return true;
        }
    }

    // 4.
    if (!GravarLinha()) return false;

    // 5.
    motor.Limpar();
    // The engine was emptied again because the query may have loaded the stored document; only so
    // is the new one at index 0. `cte` refers to the document held by the engine, so signing and
    // sending fill its Id and protocol in place.
    TCTe& cte = GerarCTe(motor);
    TConhecimento& doc = motor.Conhecimento(0);

    // 6. Signature and schemas.
    dm.Executar([&](TFiscCTe&) {
        // Signing comes first because the CT-e schema requires the signature element.
        doc.Assinar();
        doc.Validar();
    });

    // 7. The key and the signed text stored before the send.
    m_linha.insert(QStringLiteral("CHAVE"), cte.Id.mid(3));
    m_linha.insert(QStringLiteral("XML"), doc.XMLAssinado());
    // Committed before the send: if the answer is lost, the next attempt finds this key and
    // queries it in step 3 instead of issuing a second document. Only these two columns are
    // touched.
    gravarColunas({QStringLiteral("CHAVE"), QStringLiteral("XML")});
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e assinado"), cte.Id.mid(3));

    // 8. The send (the engine raises on a refusal; the row stays "A").
    dm.Executar([](TFiscCTe& m) { (void)m.Enviar(); });

    // 9.
    m_linha.insert(QStringLiteral("PROTOCOLO"), cte.protCTe.nProt);
    // The processed text, which includes the authorisation, replaces the signed one stored before
    // the send.
    m_linha.insert(QStringLiteral("XML"), doc.XMLProcessado());
    m_linha.insert(QStringLiteral("DATA"), cte.ide.dhEmi.date());
    m_linha.insert(QStringLiteral("SITUACAO"), QStringLiteral("T"));
    // Status and protocol go in one statement, so a row marked "T" always gets its protocol with
    // it.
    gravarColunas({QStringLiteral("PROTOCOLO"), QStringLiteral("XML"), QStringLiteral("DATA"), QStringLiteral("SITUACAO")});
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e autorizado"),
               cte.Id.mid(3) + QStringLiteral(" protocolo ") + cte.protCTe.nProt);
    // 10. The engine wrote the authorised document to its CT-e folder; the DACTE's PDF goes to the PDF
    // folder (a failure there leaves the authorised row as it is).
    if (!dm.FiscCTeDACTeRL1.PathPDF.trimmed().isEmpty()) {
        try {
            // Only EFiscException is caught and logged. Another type of exception would leave the
            // method, but the authorised row is already committed by then.
            TDACTe::GerarPDF(cte, TDACTe::ArquivoPDF(dm.FiscCTeDACTeRL1.PathPDF.trimmed(), cte), dm.FiscCTeDACTeRL1.Sistema);
        } catch (const EFiscException& e) {
            TLog::Erro(QStringLiteral("CTe"), QStringLiteral("PDF do DACTE"), e.Message());
        }
    }
    m_modificado = false;
    mudou();
    return true;
}

// The PDF is made in both cases and its path returned; `imprimir` adds the printing. The
// configuration runs first because both steps use the data module's settings.
QString DACTePDF(TdmCTe& dm, const QString& xml, bool imprimir)
{
    dm.ConfiguraCTe();
    const QString arquivo = PDFDoCTe(dm, xml);
    if (imprimir) ImprimirCTe(dm, xml);
    return arquivo;
}

} // namespace transporte
