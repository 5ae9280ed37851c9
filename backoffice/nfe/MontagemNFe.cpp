/*
 * Turns one stored NF-e into the TNFe document model, and on request expands fiscal kit items into
 * their components first. MontaNFe adds a note to the engine, has Montar fill it and then
 * generates the XML. Montar decides whether the kit expansion is kept (Gravar) or undone after
 * reading (preview), and both paths end in montarDoBanco. That method loads the rows into a
 * Contexto, fills the model section by section, and gathers in Somas the totals that the master
 * row does not supply. The kit expansion edits through a TEdicaoNFe, either the attached one or a
 * private one, so these editors must be reloaded after a rollback.
 */
#include "backoffice/nfe/MontagemNFe.h"

#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/ImpostosItemNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/rules/BaseIBSCBS.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

// Fallback for CNPJ_AUTXML_BA when that parameter is blank. It goes to the document without
// passing through tiraPontos, so it has to be kept as bare digits.
const QString TMontagemNFe::kCnpjAutXmlBahiaPadrao = QStringLiteral("13937073000156");

namespace {

using Linha = QVariantMap;

// Null and blank both come out as an empty string, which is why the callers test isEmpty() and
// nothing else.
QString texto(const QVariant& v)
{
    // Trimming here means comparisons such as "S" or "1" also hold for padded CHAR columns.
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A column that is not in the row yields an invalid QVariant and so reads as empty. A misspelt
// name therefore raises no error, and names must be upper case because colunas() upper-cases the
// keys.
QString texto(const Linha& l, const char* coluna)
{
    return texto(l.value(QLatin1String(coluna)));
}

// A whole number kept as text or number; 0 when it is none.
int inteiro(const QVariant& v)
{
    if (v.isNull()) return 0;
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    if (ok) return i;
    // Text such as "12.7" fails toInt, is parsed again as a double and is truncated to 12. Text
    // with a decimal comma fails both conversions and gives 0.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

int inteiro(const Linha& l, const char* coluna)
{
    return inteiro(l.value(QLatin1String(coluna)));
}

Currency moeda(const Linha& l, const char* coluna)
{
    return Currency::fromVariant(l.value(QLatin1String(coluna)));
}

// Stricter than logico(): the letter S, in either case, counts as true, while "1", "T" and a real
// boolean do not.
bool marcado(const Linha& l, const char* coluna)
{
    return texto(l, coluna).toUpper() == QLatin1String("S");
}

// A Boolean column (BOOLEAN, or a letter "S"/"T"/"1").
bool logico(const QVariant& v, bool nulo)
{
    // The caller chooses what null means: the build passes true for ATIVAR_REFORMA, so an unset
    // column turns the reform groups on, and false for INFADPROD.
    if (v.isNull() || !v.isValid()) return nulo;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("S") || t == QLatin1String("T") || t == QLatin1String("1") || t == QLatin1String("TRUE");
}

// Digits and letters only.
QString tiraPontos(const QString& s)
{
    // Used for CNPJ, CEP, phone, NCM and CFOP: "2711.19.10" becomes "27111910". Letters survive,
    // so alphanumeric registrations are not damaged.
    QString r;
    r.reserve(s.size());
    for (const QChar c : s)
        if (c.isLetterOrNumber()) r += c;
    return r;
}

// a / b to four places, halves away from zero; 0 when b is 0.
Currency divideLonge4(Currency a, Currency b)
{
    if (b.isZero()) return {};
    // raw() carries four decimal places, so the dividend is scaled once more to keep four places
    // in the quotient. The product can exceed 64 bits, hence the 128-bit type.
    const __int128 num = static_cast<__int128>(a.raw()) * Currency::kScale;
    const __int128 den = b.raw();
    __int128 q = num / den;
    const __int128 resto = num % den;
    const __int128 absResto = resto < 0 ? -resto : resto;
    const __int128 absDen = den < 0 ? -den : den;
    // Integer division truncates toward zero, so the remainder decides whether to step one unit
    // outward. For 2 / 3 the raw quotient is 6666 with remainder 20000; twice that is at least
    // 30000, so the result is 0.6667. For -2 / 3 the step is -1, giving -0.6667.
    if (absResto * 2 >= absDen) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Currency::fromRaw(static_cast<int64_t>(q));
}

QDateTime meiaNoite(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// The column names of a query's rows (read once: the driver rebuilds the record on every call).
QStringList colunas(const QSqlQuery& q)
{
    QStringList nomes;
    const QSqlRecord r = q.record();
    // Upper-cased because the rows are looked up by upper-case literals, whatever case the driver
    // reports.
    for (int i = 0; i < r.count(); ++i) nomes << r.fieldName(i).toUpper();
    return nomes;
}

Linha linhaDe(const QSqlQuery& q, const QStringList& nomes)
{
    Linha l;
    // The map is keyed by name, so when a query returns the same name twice the later column
    // replaces the earlier one. The aliases in the item query exist to avoid that.
    for (int i = 0; i < nomes.size(); ++i) l.insert(nomes.at(i), q.value(i));
    return l;
}

Linha primeira(TDados& d, const QString& sql, const QVariantList& p)
{
    QSqlQuery q = d.Executa(sql, p);
    // No row gives an empty map. Callers detect a missing record with isEmpty(), or simply read
    // empty columns from it.
    return q.next() ? linhaDe(q, colunas(q)) : Linha();
}

QVector<Linha> todas(TDados& d, const QString& sql, const QVariantList& p)
{
    QVector<Linha> r;
    QSqlQuery q = d.Executa(sql, p);
    QStringList nomes;
    while (q.next()) {
        // The names are taken from the first row and reused, so an empty result never asks for the
        // record.
        if (nomes.isEmpty()) nomes = colunas(q);
        r << linhaDe(q, nomes);
    }
    return r;
}

bool em(const QString& s, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (s == QLatin1String(c)) return true;
    return false;
}

QString formataNumero(Currency v, int casas)
{
    // Formats with the default QLocale, so the separators in the document's free text follow the
    // application's locale.
    return QLocale().toString(v.toDouble(), 'f', casas);
}

QString formataMoeda(Currency v)
{
    // Rounding is done on the exact decimal before the conversion to double, so the formatter
    // receives a value already at two places.
    return QLocale().toCurrencyString(v.roundTo(2).toDouble(), QLocale().currencySymbol(), 2);
}

QString formataMoeda(double v)
{
    // The double goes through Currency so that it gets the same decimal rounding as the exact
    // amounts.
    return formataMoeda(Currency::fromDouble(v));
}

// Items with this ANP code get special treatment in the fuel block: a fixed description, KG as
// default unit, a default ad rem rate and CST 61.
const int kAnpGLP = 210203001;

// The running sums of one build.
struct Somas
{
    // Added up without rounding on the way. vProd is later compared with the master's subtotal.
    Currency vProd, vTotTrib;
    // The single-phase sums are rounded at each addition in the fuel block, quantities to four
    // places and values to two.
    Currency qBCMono, vICMSMono, qBCMonoReten, vICMSMonoReten, qBCMonoRet, vICMSMonoRet;
    Currency vICMSUFDest, vICMSUFRemet, vFCPUFDest;
    // The IBS and CBS sums are doubles because the model's fields are. They are brought back to
    // two decimal places when the totals are written.
    double vBCIBSCBS = 0, vIBS = 0, vCBS = 0, vIBSUF = 0, vIBSMun = 0, vDifIBS = 0, vDifCBS = 0;
    double vIBSMono = 0, vCBSMono = 0, vIBSMonoRet = 0, vCBSMonoRet = 0;
};

double dbl(Currency c)
{
    return c.toDouble();
}

} // namespace

// What one build reads once.
struct TMontagemNFe::Contexto
{
    Linha master, empresa, parametros, pessoa;
    QVector<Linha> itens, referencias, faturas;
    bool reforma = false;
    int crt = 3;
    // True for CRT 1, 2 and 4. CRT 2 fills both the CST and the CSOSN fields of an item, so this
    // flag alone does not decide which ICMS block runs.
    bool simples = false;
    QString ufDest, ufEmpresa;
    // Stays a non-contributor when the note has no recipient row, and it is one of the two
    // conditions for the interstate partition.
    TindIEDest indIEDest = TindIEDest::inNaoContribuinte;
    bool governo = false;
    bool devolucao = false;
    // item-referenced return: ITEM -> (CHAVE_REF, ITEM_REF)
    bool porItem = false;
    // The one 44-character key shared by the reference rows. It is empty when there is none or
    // when two different keys are found.
    QString chaveUnica;
    QHash<int, QPair<QString, int>> origem;
    Currency aliqIbs, aliqCbs;
};

TMontagemNFe::TMontagemNFe(TDados& dados) : m_dados(dados) {}

// Defined here, where TEdicaoNFe and TDMEstoque are complete types, because unique_ptr needs the
// complete type to delete what it owns.
TMontagemNFe::~TMontagemNFe() = default;

Currency TMontagemNFe::LerAliquota(const QVariant& v, Currency padrao)
{
    // A null rate gives the default. Text goes to LerDecimal with the same default as its fallback
    // argument.
    if (v.isNull() || !v.isValid()) return padrao;
    return uNumeroTextoNFCe::LerDecimal(v.toString(), padrao);
}

// --- Fiscal kits ------------------------------------------------------------------------------

TEdicaoNFe& TMontagemNFe::editor(int codigo)
{
    // The attached editor wins when it is on the same note, so the expansion works on the rows
    // that editor holds instead of opening the note a second time.
    if (m_editor && m_editor->Codigo() == codigo) return *m_editor;
    // The private editor is kept between calls and replaced when another note is asked for.
    if (!m_editorProprio || m_editorProprio->Codigo() != codigo) {
        // Created once and reused for later private editors, which receive a reference to it. It
        // must therefore stay alive as long as the private editor does.
        if (!m_estoqueProprio) m_estoqueProprio = std::make_unique<TDMEstoque>(&m_dados);
        m_editorProprio = std::make_unique<TEdicaoNFe>(m_dados, *m_estoqueProprio);
        TAberturaNFe a;
        a.codigo = codigo;
        if (!m_editorProprio->Abrir(a)) throw EMontagemNFe(QStringLiteral("NF-e %1 não encontrada.").arg(codigo));
    }
    return *m_editorProprio;
}

// Brings both editors back in line with the database after a rollback or a preview. Either pointer
// may be null, and null ones are skipped.
void TMontagemNFe::recarregarEditor()
{
    for (TEdicaoNFe* e : {m_editor, m_editorProprio.get()}) {
        if (!e) continue;
        // Pending edits are cancelled before the reload, the item ahead of its master, since they
        // belong to rows that may no longer exist.
        if (e->Item().EmEdicao()) e->Item().Cancelar();
        if (e->Master().EmEdicao()) e->Master().Cancelar();
        e->Master().Recarregar();
        e->RecarregarItens();
    }
}

// Replaces each fiscal kit of the note by its component items in one transaction. Returns true
// only when a kit was really replaced, and the preview uses that result to decide whether the
// editor needs reloading.
bool TMontagemNFe::ExplodeKitsFiscais(int codigo)
{
    struct Kit
    {
        int codigo, produto;
        double qtd, valor, desconto, outros;
    };
    // The kits are collected first and changed afterwards, because the second loop inserts and
    // deletes rows in the very table being read here.
    std::vector<Kit> kits;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, ID_PRODUTO, QTD, PRECO, TOTAL, DESCONTO, OUTROS "
                                                     "FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM, CODIGO"),
                                      {codigo});
        QVector<Linha> linhas;
        const QStringList nomes = colunas(q);
        while (q.next()) linhas << linhaDe(q, nomes);
        // The rows are already in memory, so the cursor is closed before other statements run on
        // the connection.
        q.finish();
        for (const Linha& l : linhas) {
            const int produto = inteiro(l, "ID_PRODUTO");
            if (!m_dados.DeveExplodirKitFiscal(produto)) continue;
            const Currency qtd = moeda(l, "QTD");
            // The kit's value is PRECO x QTD calculated here, not the TOTAL column: 2 kits at
            // 50.00 are split as 100.00, with the discount and extras passed separately.
            kits.push_back({inteiro(l, "CODIGO"), produto, qtd.toDouble(), (moeda(l, "PRECO") * qtd).toDouble(),
                            moeda(l, "DESCONTO").toDouble(), moeda(l, "OUTROS").toDouble()});
        }
    }
    if (kits.empty()) return false;

    TEdicaoNFe& e = editor(codigo);
    // An item or master left in edit mode is saved before the expansion starts inserting items
    // through the same editor.
    if (e.Item().EmEdicao()) e.GravarItem();
    if (e.Master().EmEdicao()) e.GravarMaster();
    bool mudou = false;
    // Raised for the whole expansion and lowered on both the normal and the exception path. An
    // exit added between the two has to lower it as well.
    e.FExplodindoKit = true;
    try {
        TransacaoDados t(m_dados.Conexao());
        for (const Kit& k : kits) {
            const TItensKitFiscal comps =
                m_dados.ExplodirKitFiscalPorReceita(k.produto, k.qtd, k.valor, k.desconto, k.outros);
            // A kit without components stays on the note as an ordinary item, and by itself does
            // not count as a change.
            if (comps.empty()) continue;
            for (const TItemKitFiscal& c : comps) {
                e.InserirItem();
                e.DefinirItem(QStringLiteral("ID_PRODUTO"), c.ID_PRODUTO);
                e.DefinirItem(QStringLiteral("QTD"), Currency::fromDouble(c.QTD).toVariant());
                e.DefinirItem(QStringLiteral("PRECO"), Currency::fromDouble(c.PRECO).toVariant());
                e.DefinirItem(QStringLiteral("TOTAL"), Currency::fromDouble(c.VALOR_ITEM).toVariant());
                e.DefinirItem(QStringLiteral("DESCONTO"), Currency::fromDouble(c.VDESCONTO).toVariant());
                e.DefinirItem(QStringLiteral("OUTROS"), Currency::fromDouble(c.ACRESCIMO).toVariant());
                e.GravarItem();
                TPontosDeFalha::Passar("nfe.kit.componente");
            }
            // The kit row goes after its components are in, within the same transaction, so a
            // failure between the two steps is not confirmed half done.
            e.ExcluirItem(k.codigo);
            mudou = true;
        }
        // Done once after the last kit: the order numbers and totals are only meaningful when the
        // inserts and deletes are finished.
        if (mudou) {
            e.RenumeraItens();
            e.AtualizaTotais();
        }
        t.Confirma();
    } catch (...) {
        // Unwinding has already destroyed the transaction object when this handler runs, so the
        // reload reads the rows as they stand once that transaction is over.
        e.FExplodindoKit = false;
        recarregarEditor();
        throw;
    }
    e.FExplodindoKit = false;
    e.RecarregarItens();
    return mudou;
}

// --- The build ----------------------------------------------------------------------------------

NotaFiscal& TMontagemNFe::MontaNFe(TFiscNFe& motor, int codigo, const QString& numero)
{
    // The note lives in the engine's list and is filled in place through a reference, so the
    // returned reference belongs to the engine and not to the caller.
    NotaFiscal& nota = motor.NotasFiscais().Add();
    Montar(codigo, numero, nota.NFe());
    // The XML is generated from the model, so this has to follow Montar.
    nota.GerarXML();
    return nota;
}

void TMontagemNFe::Montar(int codigo, const QString& numero, TNFe& nfe)
{
    // Kits are expanded only while SITUACAO is "1". A note in another situation is built from its
    // items as they stand.
    const QString situacao =
        texto(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"), {codigo}));
    if (Modo == TModoMontagemNFe::Gravar) {
        if (situacao == QLatin1String("1")) ExplodeKitsFiscais(codigo);
        montarDoBanco(codigo, numero, nfe);
        return;
    }
    // The preview: the kits expanded on an uncommitted copy, read, then undone.
    bool copia = false;
    {
        // This outer transaction encloses the expansion and the reading, so montarDoBanco sees the
        // component rows although they are about to be undone.
        TransacaoDados t(m_dados.Conexao());
        try {
            if (situacao == QLatin1String("1")) copia = ExplodeKitsFiscais(codigo);
            montarDoBanco(codigo, numero, nfe);
        } catch (...) {
            // The rollback comes before the reload. In the opposite order the editor would pick up
            // the temporary component rows.
            t.Desfaz();
            if (copia) recarregarEditor();
            throw;
        }
        // A successful preview is undone too: the filled model is the only result meant to remain.
        t.Desfaz();
    }
    // Skipped when no kit was expanded, so a plain preview does not cancel the edits open in the
    // attached editor.
    if (copia) recarregarEditor();
}

// Reads the rows first and then fills the model in an order that later sections depend on: the
// recipient before the items, the items before the totals. It writes nothing to the database.
void TMontagemNFe::montarDoBanco(int codigo, const QString& numero, TNFe& nfe)
{
    Contexto c;
    c.master = primeira(m_dados,
                        QStringLiteral("SELECT M.*, C.DESCRICAO AS VIRTUAL_CFOP FROM NFE_MASTER M "
                                       "LEFT JOIN CFOP C ON C.CODIGO = M.CFOP WHERE M.CODIGO = ?"),
                        {codigo});
    // The other lookups tolerate a missing row and then read as empty; without the master there is
    // nothing to build.
    if (c.master.isEmpty()) throw EMontagemNFe(QStringLiteral("NF-e %1 não encontrada.").arg(codigo));
    const Linha& m = c.master;
    int empresa = inteiro(m, "FKEMPRESA");
    // A note without a company of its own is issued by the current one, and the parameters are
    // taken from that same company.
    if (empresa <= 0) empresa = m_dados.idEmpresa;
    c.empresa = primeira(m_dados, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {empresa});
    c.parametros = primeira(m_dados, QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
    const int cliente = inteiro(m, "ID_CLIENTE");
    if (cliente > 0) c.pessoa = primeira(m_dados, QStringLiteral("SELECT * FROM PESSOA WHERE CODIGO = ?"), {cliente});
    // The left joins keep items that have no product or batch. The order also decides which item
    // is last and so receives the rounding difference. RESOLVE_CCLASSTRIB is joined with ON 1 = 1,
    // so it must give at most one row per product: a second row would repeat the item in the
    // document.
    c.itens = todas(
        m_dados,
        QStringLiteral(
            "SELECT D.*, COALESCE(P.DESCRICAO, D.DESCRICAO) AS VIRTUAL_PRODUTO, P.REDUCAO_BASE AS VIRTUAL_REDUCAO, "
            "P.MVA AS VIRTUAL_MVA, P.CEST AS P_CEST, P.COD_BENEFICIO AS P_COD_BENEFICIO, P.ORIGEM AS P_ORIGEM, "
            "P.COMBUSTIVEL AS P_COMBUSTIVEL, P.ADREMICMSRET AS P_ADREMICMSRET, P.ANP AS P_ANP, P.GLP AS P_GLP, "
            "P.GNN AS P_GNN, P.PBIO AS P_PBIO, P.GNI AS P_GNI, P.PESO_LIQ AS P_PESO_LIQ, P.DESCRICAO AS P_DESCRICAO, "
            "P.CSTICMS AS P_CSTICMS, P.FATOR_CONV_TRIBUTAVEL AS P_FATOR, P.UNIDADE_TRIBUTAVEL AS P_UTRIB, "
            "P.PERC_DIF_MONO AS P_PERC_DIF_MONO, P.DIF_IBS_PERC AS P_DIF_IBS_PERC, "
            "P.MEDIDAS AS P_MEDIDAS, L.NUMERO_LOTE AS L_NUMERO, L.DT_FABRICACAO AS L_FABRICACAO, "
            "L.DT_VALIDADE AS L_VALIDADE, R.R_CCLASSTRIB, R.R_CST, R.R_PREDIBS, R.R_PREDCBS "
            "FROM NFE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
            "LEFT JOIN ESTOQUE_LOTE L ON L.CODIGO = D.FK_LOTE AND D.FK_LOTE > 0 "
            "LEFT JOIN RESOLVE_CCLASSTRIB(1, D.ID_PRODUTO, CURRENT_DATE, 'NFe', 0) R ON 1 = 1 "
            "WHERE D.FKNFE = ? ORDER BY D.ITEM, D.CODIGO"),
        {codigo});
    c.referencias = todas(
        m_dados, QStringLiteral("SELECT REFERENCIA FROM NFE_REFERENCIA WHERE FK_NFE = ? ORDER BY CODIGO"), {codigo});
    c.faturas = todas(
        m_dados,
        QStringLiteral("SELECT NUMERO, DATA_VENCIMENTO, VALOR FROM NFE_FATURA WHERE FKNFE = ? ORDER BY CODIGO"),
        {codigo});

    const Linha& e = c.empresa;
    const Linha& par = c.parametros;
    const Linha& pes = c.pessoa;
    // The clock is read once, so the date and time fields that fall back to it agree with one
    // another.
    const QDateTime agora = TAmbiente::Atual().Agora();

    // 1. Preparation.
    c.reforma = logico(e.value(QStringLiteral("ATIVAR_REFORMA")), true);
    c.crt = inteiro(e, "CRT");
    c.simples = c.crt == 1 || c.crt == 2 || c.crt == 4;
    c.ufEmpresa = texto(e, "UF").toUpper();
    c.ufDest = texto(pes, "UF").toUpper();
    const QString finalidade = texto(m, "FINALIDADE").isEmpty() ? QStringLiteral("0") : texto(m, "FINALIDADE");
    // Returns change the direction, the referenced documents, the payment and the billing, so this
    // is settled before those sections.
    c.devolucao = finalidade == QLatin1String("3");
    const QString placa = texto(m, "PLACA");
    // A plate shorter than seven characters is taken as not filled in, and no plate text is
    // produced.
    const QString textoPlaca =
        placa.size() > 6 ? QStringLiteral(" Placa Veículo:") + placa + QLatin1Char('-') + texto(m, "UFPLACA") : QString();
    // These defaults are in raw units of four places: 1000 is 0.1 percent for IBS and 9000 is 0.9
    // percent for CBS.
    c.aliqIbs = LerAliquota(e.value(QStringLiteral("ALIQ_IBS")), Currency::fromRaw(1000));
    c.aliqCbs = LerAliquota(e.value(QStringLiteral("ALIQ_CBS")), Currency::fromRaw(9000));
    const int formaEmissao = inteiro(par, "FORMAEMISSAO");

    // 2. Identification.
    TIde& ide = nfe.Ide;
    ide.natOp = texto(m, "VIRTUAL_CFOP").left(60);
    ide.indFinal = marcado(m, "CONSUMIDOR_FINAL") ? TpcnConsumidorFinal::cfConsumidorFinal : TpcnConsumidorFinal::cfNao;
    ide.indPres = TpcnPresencaComprador::pcPresencial;
    ide.modelo = 55;
    ide.serie = inteiro(m, "SERIE");
    // The number comes from the caller, not from the master's NUMERO, which is used for the
    // billing group. Text that is not a whole number gives 0.
    ide.nNF = numero.trimmed().toInt();
    ide.cNF = inteiro(m, "CNF");
    const QDate emissao = m.value(QStringLiteral("DATA_EMISSAO")).toDate();
    const QTime horaEmissao = m.value(QStringLiteral("HORA_EMISSAO")).toTime();
    // Date and time fall back separately: a note with a date but no time keeps its date and takes
    // the current time.
    ide.dEmi = QDateTime(emissao.isValid() ? emissao : agora.date(), horaEmissao.isValid() ? horaEmissao : agora.time());
    const QDate saida = m.value(QStringLiteral("DATA_SAIDA")).toDate();
    if (saida.isValid()) {
        // The exit date is stored but the time is that of the build. Without a stored date both
        // fields stay unset.
        ide.dSaiEnt = QDateTime(saida, agora.time());
        ide.hSaiEnt = QDateTime(saida, agora.time());
    }
    const QString movimento = texto(m, "MOVIMENTO").toUpper();
    ide.tpNF = movimento == QLatin1String("S") ? TTipoNFe::tnSaida : TTipoNFe::tnEntrada;
    if (c.devolucao) {
        const QString cfop = texto(m, "CFOP");
        // For a return the CFOP overrides MOVIMENTO: a first digit of 1, 2 or 3 is an entry,
        // anything else an exit. CFOP 1202 is therefore an entry even when MOVIMENTO is "S".
        ide.tpNF = (cfop.startsWith(QLatin1Char('1')) || cfop.startsWith(QLatin1Char('2')) ||
                    cfop.startsWith(QLatin1Char('3')))
                       ? TTipoNFe::tnEntrada
                       : TTipoNFe::tnSaida;
    }
    // The stored number is cast straight to the enum, so the range test must follow any change in
    // the enum. Numbers outside 0 to 8 become normal emission.
    ide.tpEmis = (formaEmissao >= 0 && formaEmissao <= 8) ? TFiscTipoEmissao(formaEmissao) : TFiscTipoEmissao::teNormal;
    // Zero selects production, and since inteiro() gives 0 for null, an unset AMBIENTE does the
    // same.
    ide.tpAmb = inteiro(par, "AMBIENTE") != 0 ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao;
    ide.verProc = QStringLiteral("1.0");
    ide.cUF = inteiro(e, "ID_UF");
    ide.cMunFG = inteiro(e, "ID_CIDADE");
    // Interstate needs a known recipient state that differs from the company's. Without a
    // recipient, or without its state, the operation is internal.
    ide.idDest = (!c.ufDest.isEmpty() && c.ufDest != c.ufEmpresa) ? TpcnDestinoOperacao::doInterestadual
                                                                    : TpcnDestinoOperacao::doInterna;
    // The clamp keeps the cast within the enum's first four positions. Text that is not a number
    // becomes 0.
    const int fin = std::clamp(finalidade.toInt(), 0, 3);
    ide.finNFe = TpcnFinalidadeNFe(fin);
    // The contingency date and reason belong to emission forms other than 0.
    if (formaEmissao != 0) {
        ide.dhCont = meiaNoite(agora.date());
        ide.xJust = texto(m, "MOTIVO_CONTIGENCIA");
    }
    // Left unset by the caller, the layout keeps the model's own default.
    if (TipoImpressao) ide.tpImp = *TipoImpressao;

    // 3. Referenced documents of a return.
    if (c.devolucao) {
        // Looks for one key common to the valid references. Keys A, A leave A; keys A, B clear it
        // and stop the search, as no single document can then be assumed for the items.
        bool primeiraChave = true;
        for (const Linha& r : c.referencias) {
            const QString ref = texto(r, "REFERENCIA");
            // References of another length are not access keys and do not take part in the
            // comparison.
            if (ref.size() != 44) continue;
            if (primeiraChave) {
                c.chaveUnica = ref;
                primeiraChave = false;
            } else if (ref != c.chaveUnica) {
                c.chaveUnica.clear();
                break;
            }
        }
        int tot = 0, comItem = 0, comChave = 0;
        for (const Linha& i : c.itens) {
            ++tot;
            if (inteiro(i, "ITEM_REF") > 0) ++comItem;
            if (texto(i, "CHAVE_REF").size() == 44) ++comChave;
        }
        // Item references are all or nothing: every item needs an ITEM_REF, plus either its own
        // key on every item or one common key. With three items where one lacks CHAVE_REF, the
        // return still qualifies if the references share a single key.
        c.porItem = tot >= 1 && comItem == tot && (comChave == tot || !c.chaveUnica.isEmpty());
        if (c.porItem)
            for (const Linha& i : c.itens)
                c.origem.insert(inteiro(i, "ITEM"), {texto(i, "CHAVE_REF"), inteiro(i, "ITEM_REF")});
    }
    // Leaves the outcome for the caller: true for a return that could not be referenced item by
    // item.
    FDevolSemRefItem = c.devolucao && !c.porItem;
    // With item references the keys go inside each item, so the list at note level is filled only
    // in the other case. Notes that are not returns also list their references here.
    if (!c.porItem)
        for (const Linha& r : c.referencias) {
            const QString ref = texto(r, "REFERENCIA");
            if (ref.isEmpty()) continue;
            nfe.Ide.NFref.New().refNFe = ref;
        }

    // 4. Government purchase.
    c.governo = c.reforma && marcado(pes, "GOVERNAMENTAL");
    // Requires both the reform switch and a recipient marked GOVERNAMENTAL. Entity type, reducer
    // and operation are fixed values, not read from the registration.
    if (c.governo) {
        ide.cMunFGIBS = inteiro(e, "ID_CIDADE");
        ide.tpNFDebito = TtpNFDebito::tdNenhum;
        ide.tpNFCredito = TtpNFCredito::tcNenhum;
        ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgEstados;
        ide.gCompraGov.pRedutor = 5.0;
        ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
    } else {
        ide.gCompraGov.pRedutor = 0;
    }

    // 5. Issuer.
    TEmit& emi = nfe.Emit;
    emi.CNPJCPF = tiraPontos(texto(e, "CNPJ"));
    emi.IE = tiraPontos(texto(e, "IE"));
    emi.xNome = texto(e, "RAZAO");
    emi.xFant = texto(e, "FANTASIA");
    emi.EnderEmit.xLgr = texto(e, "ENDERECO");
    emi.EnderEmit.nro = texto(e, "NUMERO");
    emi.EnderEmit.xCpl = texto(e, "COMPLEMENTO");
    emi.EnderEmit.xBairro = texto(e, "BAIRRO");
    emi.EnderEmit.cMun = inteiro(e, "ID_CIDADE");
    emi.EnderEmit.xMun = texto(e, "CIDADE");
    emi.EnderEmit.UF = texto(e, "UF");
    emi.EnderEmit.CEP = tiraPontos(texto(e, "CEP")).toInt();
    emi.EnderEmit.fone = tiraPontos(texto(e, "FONE"));
    emi.EnderEmit.cPais = 1058;
    emi.EnderEmit.xPais = QStringLiteral("BRASIL");
    emi.IM = texto(e, "IM");
    emi.CNAE = tiraPontos(texto(e, "CNAE"));
    // A CRT outside 1 to 4 leaves the field at the model's initial value.
    switch (c.crt) {
    case 1: emi.CRT = TpcnCRT::crtSimplesNacional; break;
    case 2: emi.CRT = TpcnCRT::crtSimplesExcessoReceita; break;
    case 3: emi.CRT = TpcnCRT::crtRegimeNormal; break;
    case 4: emi.CRT = TpcnCRT::crtMEI; break;
    default: break;
    }

    // 6. Recipient.
    if (!pes.isEmpty()) {
        // Without a recipient row this group stays untouched and the indicator in the context
        // remains non-contributor.
        TDest& dest = nfe.Dest;
        dest.CNPJCPF = tiraPontos(texto(pes, "CNPJ"));
        dest.xNome = texto(pes, "RAZAO");
        dest.EnderDest.xLgr = texto(pes, "ENDERECO");
        dest.EnderDest.nro = texto(pes, "NUMERO");
        dest.EnderDest.xBairro = texto(pes, "BAIRRO");
        dest.EnderDest.cMun = inteiro(pes, "CODMUN");
        dest.EnderDest.xMun = texto(pes, "MUNICIPIO");
        dest.EnderDest.UF = texto(pes, "UF");
        dest.EnderDest.CEP = tiraPontos(texto(pes, "CEP")).toInt();
        dest.EnderDest.fone = tiraPontos(texto(pes, "FONE1"));
        dest.EnderDest.cPais = 1058;
        dest.EnderDest.xPais = QStringLiteral("BRASIL");
        int isento = inteiro(pes, "ISENTO");
        const QString ie = texto(pes, "IE");
        // An 11-digit document is a person's CPF. Without a state registration that person is a
        // non-contributor, whatever ISENTO says.
        if (dest.CNPJCPF.size() == 11 && ie.isEmpty()) isento = 2;
        // A registration kept as the word "ISENTO" is an exempt recipient, whatever the flag says
        // (the authority refuses the word as a contributor's registration).
        if (ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) isento = 1;
        // The flag has been corrected by this point: 0 is a contributor, 1 exempt and anything
        // else a non-contributor. The registration is sent for the first two, except when it is
        // the word ISENTO, and cleared for the third.
        if (isento == 0) {
            dest.indIEDest = TindIEDest::inContribuinte;
            dest.IE = tiraPontos(ie);
        } else if (isento == 1) {
            dest.indIEDest = TindIEDest::inIsento;
            dest.IE = ie.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0 ? QString() : tiraPontos(ie);
        } else {
            dest.indIEDest = TindIEDest::inNaoContribuinte;
            dest.IE.clear();
        }
        // Kept in the context because the item loop needs it for the interstate partition.
        c.indIEDest = dest.indIEDest;
    }

    // 8. Items.
    Somas s;
    const bool informarGtin = texto(e, "INFORMAR_GTIN").toUpper() == QLatin1String("S");
    const bool infAdProd = logico(e.value(QStringLiteral("INFADPROD")), false);
    const QString xPed = texto(m, "NPEDIDO");
    // The rate is looked up only for a state that has a column of its own; for an unknown or empty
    // state it stays 0.
    const bool ufDestValida = !TDados::ColunaIcmsDoEstado(c.ufDest).isEmpty();
    // It depends on the recipient's state alone, so one lookup before the loop serves all the
    // items.
    const Currency aliqStDestino =
        ufDestValida ? Currency::fromDouble(m_dados.BuscaIcms(QString(), c.ufDest, c.ufDest)) : Currency();
    // The order inside the loop matters. The fuel block replaces the taxable unit, quantity and
    // price set before it, its CST must override the one from the ICMS block, and the IBS/CBS base
    // is calculated from prod and imp once the other taxes are filled.
    for (const Linha& it : c.itens) {
        TDetCollectionItem& det = nfe.Det.New();
        TProd& prod = det.Prod;
        TImposto& imp = det.Imposto;
        const int produto = inteiro(it, "ID_PRODUTO");

        prod.nItem = inteiro(it, "ITEM");
        if (!xPed.isEmpty() && xPed != QLatin1String("0")) prod.xPed = xPed;
        const QString nItemPed = texto(it, "NPEDIDO");
        if (!nItemPed.isEmpty() && nItemPed != QLatin1String("0")) prod.nItemPed = nItemPed;
        prod.cProd = QString::number(produto);
        const QString barra = texto(it, "COD_BARRA");
        // The barcode is sent only when the company enables it and it passes the GTIN check.
        // Empty, "777" and the literal text itself fall back to "SEM GTIN".
        QString gtin = QStringLiteral("SEM GTIN");
        if (informarGtin && barra != QLatin1String("SEM GTIN") && barra != QLatin1String("777") && !barra.isEmpty() &&
            TDados::ValidaGTIN(barra))
            gtin = barra;
        prod.cEAN = gtin;
        prod.cEANTrib = gtin;
        // The variant's suffix (none without a variant and without the product's measures).
        const int grade = inteiro(it, "FK_GRADE");
        const QString sufixo =
            (grade > 0 || !texto(it, "P_MEDIDAS").isEmpty()) ? m_dados.SufixoGrade(produto, grade) : QString();
        prod.xProd = (texto(it, "VIRTUAL_PRODUTO") + sufixo).left(120);
        prod.NCM = tiraPontos(texto(it, "NCM"));
        prod.CFOP = tiraPontos(texto(it, "CFOP"));
        prod.CEST = tiraPontos(texto(it, "P_CEST"));
        prod.cBenef = texto(it, "P_COD_BENEFICIO");
        prod.uCom = texto(it, "UNIDADE");
        // The taxable unit, quantity and price start equal to the commercial ones, and a fuel item
        // overwrites them further down.
        prod.uTrib = prod.uCom;
        prod.qCom = moeda(it, "QTD");
        prod.qTrib = prod.qCom;
        prod.vProd = moeda(it, "TOTAL");
        // The unit price is derived from the item's total, so quantity times price reproduces
        // vProd as closely as four places allow: 10.00 / 3 gives 3.3333. PRECO is used only when
        // the quantity is zero.
        const Currency vUnCom = prod.qCom.isZero() ? moeda(it, "PRECO") : divideLonge4(prod.vProd, prod.qCom);
        prod.vUnCom = dbl(vUnCom);
        prod.vUnTrib = prod.vUnCom;
        prod.vFrete = moeda(it, "FRETE");
        prod.vSeg = moeda(it, "SEGURO");
        prod.vDesc = moeda(it, "DESCONTO");
        prod.vOutro = moeda(it, "OUTROS");
        prod.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
        if (c.governo) prod.indBemMovelUsado = TIndicadorEx::tieNenhum;
        if (c.porItem) {
            const auto o = c.origem.value(prod.nItem);
            // The item's own key is preferred, and the common key found among the references fills
            // in when the item has none.
            det.DFeReferenciado.chaveAcesso = o.first.size() == 44 ? o.first : c.chaveUnica;
            det.DFeReferenciado.nItem = o.second;
        }
        // Sums the values as stored. The correction after the loop compares this sum with the
        // master's subtotal.
        s.vProd += prod.vProd;

        // Batch.
        const QString lote = texto(it, "L_NUMERO");
        // The batch group needs both a batch id and a batch number, and the whole quantity of the
        // item is assigned to that one batch.
        if (inteiro(it, "FK_LOTE") > 0 && !lote.isEmpty()) {
            TRastroCollectionItem& r = prod.rastro.New();
            r.nLote = lote.left(20);
            r.qLote = prod.qCom;
            const QDate fab = it.value(QStringLiteral("L_FABRICACAO")).toDate();
            const QDate val = it.value(QStringLiteral("L_VALIDADE")).toDate();
            if (fab.isValid()) r.dFab = meiaNoite(fab);
            if (val.isValid()) r.dVal = meiaNoite(val);
        }

        // Fuel.
        std::optional<TCSTIcms> cstMono;
        const QVariant origemProduto = it.value(QStringLiteral("P_ORIGEM"));
        bool okOrig = false;
        // A null origin reads as 0 before the conversion. okOrig guards the two places that copy
        // the origin, so an unknown code leaves the model's default.
        const TOrigemMercadoria orig = pcnConversao::StrToOrig(okOrig, QString::number(inteiro(origemProduto)));
        if (marcado(it, "P_COMBUSTIVEL")) {
            TComb& comb = prod.comb;
            const int anp = inteiro(it, "P_ANP");
            comb.cProdANP = anp;
            comb.descANP = anp == kAnpGLP ? QStringLiteral("GLP") : texto(it, "P_DESCRICAO");
            comb.UFcons = c.ufDest;
            comb.pGLP = moeda(it, "P_GLP");
            comb.pGNn = moeda(it, "P_GNN");
            comb.pGNi = moeda(it, "P_GNI");
            comb.pBio = moeda(it, "P_PBIO");
            comb.vPart = moeda(it, "P_PESO_LIQ");
            Currency fator = moeda(it, "P_FATOR");
            // A missing or negative conversion factor becomes 1, which keeps the taxable quantity
            // equal to the commercial one.
            if (fator <= Currency()) fator = Currency::fromInt(1);
            const QString uTrib = texto(it, "P_UTRIB");
            prod.uTrib = !uTrib.isEmpty() ? uTrib : (anp == kAnpGLP ? QStringLiteral("KG") : prod.uCom);
            prod.qTrib = MultiplicaABNT(prod.qCom, fator, 4);
            // The price is scaled by the inverse of the quantity so the item's value is preserved:
            // 2 cylinders at 130.00 with factor 13 give 26 taxable units at 130 x 2 / 26 = 10.00.
            prod.vUnTrib = prod.qTrib.isZero() ? dbl(vUnCom) : dbl(MultiplicaDivideABNT(vUnCom, prod.qCom, prod.qTrib, 4));
            Currency adRem = moeda(it, "P_ADREMICMSRET");
            // A GLP product without a registered rate uses 1.2571 per unit (raw 12571). Other
            // fuels keep zero.
            if (adRem.isZero() && anp == kAnpGLP) adRem = Currency::fromRaw(12571);
            adRem = ArredondaABNT(adRem, 4);
            QString cstP = ImpostosNFe::LimpaCodigo(texto(it, "P_CSTICMS"));
            // Drops the origin digit, so "061" and "61" select the same branch.
            if (cstP.size() > 2) cstP = cstP.right(2);
            const Currency q = prod.qTrib;
            TICMS& icms = imp.ICMS;
            const auto somaQ = [](Currency& soma, Currency v) { soma = (soma + v).roundTo(4); };
            const auto somaV = [](Currency& soma, Currency v) { soma = (soma + v).roundTo(2); };
            // GLP is treated as CST 61 even when the product's own CST says otherwise.
            if (anp == kAnpGLP || cstP == QLatin1String("61")) {
                cstMono = TCSTIcms::cst61;
                icms.qBCMonoRet = q;
                icms.adRemICMSRet = adRem;
                // Tax by quantity, not by price: 26 x 1.2571 = 32.6846, rounded to 32.68.
                icms.vICMSMonoRet = MultiplicaABNT(q, adRem, 2);
                somaQ(s.qBCMonoRet, q);
                somaV(s.vICMSMonoRet, icms.vICMSMonoRet);
            } else if (cstP == QLatin1String("02") || cstP == QLatin1String("15")) {
                cstMono = cstP == QLatin1String("02") ? TCSTIcms::cst02 : TCSTIcms::cst15;
                icms.qBCMono = q;
                icms.adRemICMS = adRem;
                icms.vICMSMono = MultiplicaABNT(q, adRem, 2);
                somaQ(s.qBCMono, q);
                somaV(s.vICMSMono, icms.vICMSMono);
                // CST 15 reports the same quantity, rate and value a second time as withheld, and
                // both groups enter their own totals.
                if (cstP == QLatin1String("15")) {
                    icms.qBCMonoReten = q;
                    icms.adRemICMSReten = adRem;
                    icms.vICMSMonoReten = icms.vICMSMono;
                    somaQ(s.qBCMonoReten, q);
                    somaV(s.vICMSMonoReten, icms.vICMSMonoReten);
                }
            } else if (cstP == QLatin1String("53")) {
                cstMono = TCSTIcms::cst53;
                icms.qBCMono = q;
                icms.adRemICMS = adRem;
                icms.vICMSMonoOp = MultiplicaABNT(q, adRem, 2);
                icms.pDif = moeda(it, "P_PERC_DIF_MONO");
                // CST 53 defers part of the tax. An operation value of 112.00 with 25 percent
                // deferred gives 28.00 deferred and 84.00 due, and taking the due part by
                // subtraction makes the two add up exactly.
                icms.vICMSMonoDif = MultiplicaDivideABNT(icms.vICMSMonoOp, icms.pDif, Currency::fromInt(100), 2);
                icms.vICMSMono = icms.vICMSMonoOp - icms.vICMSMonoDif;
                somaQ(s.qBCMono, q);
                somaV(s.vICMSMono, icms.vICMSMono);
            }
            if (okOrig) icms.orig = orig;
            // The origin group is written for fuels with a natural gas share. It names the
            // issuer's state as the source of the full 100 percent, and an imported share above
            // zero marks the group as imported.
            if (comb.pGNn > Currency() || comb.pGNi > Currency()) {
                TorigCombCollectionItem& oc = comb.origComb.New();
                oc.indImport = comb.pGNi > Currency() ? TindImport::iiImportado : TindImport::iiNacional;
                oc.cUFOrig = pcnConversao::UFtoCUF(c.ufEmpresa);
                oc.pOrig = Currency::fromInt(100);
            }
            // A fuel whose CST matched none of the branches above gets no single-phase text and
            // goes through the ordinary ICMS rules below.
            if (cstMono) {
                det.infAdProd = QStringLiteral("ICMS monofasico sobre combustiveis (Convenio ICMS 199/2022). Qtd "
                                               "tributada (kg/L): ") +
                                formataNumero(prod.qTrib, 4) + QStringLiteral(", adRem (R$/kg): ") +
                                formataNumero(adRem, 4);
                // CST 61 fills the withheld value and the other branches fill the own value, so
                // whichever is present is the one described.
                if (icms.vICMSMonoRet.isZero())
                    det.infAdProd += QStringLiteral(", ICMS monofasico: ") + formataMoeda(icms.vICMSMono);
                else
                    det.infAdProd += QStringLiteral(", ICMS retido anteriormente: ") + formataMoeda(icms.vICMSMonoRet);
            }
        }

        // Approximate taxes.
        imp.vTotTrib = moeda(it, "TRIB_FED") + moeda(it, "TRIB_EST") + moeda(it, "TRIB_MUN") + moeda(it, "TRIB_IMP");
        s.vTotTrib += imp.vTotTrib;

        // ICMS.
        TICMS& icms = imp.ICMS;
        // The last two digits are used, so the origin digit of a three-digit CST does not disturb
        // the comparisons below.
        const QString cst = ImpostosNFe::FinalCST(texto(it, "CST"));
        const QString csosn = ImpostosNFe::LimpaCodigo(texto(it, "CSOSN"));
        icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
        if (okOrig) icms.orig = orig;
        const auto proprio = [&] {
            icms.vBC = moeda(it, "BASE_ICMS");
            icms.pICMS = moeda(it, "ALIQ_ICMS");
            icms.vICMS = moeda(it, "VALOR_ICMS");
        };
        // For tax withheld earlier the item's ST columns describe the previous operation, so they
        // go to the "Ret" fields and not to the ST charged on this note.
        const auto retido = [&] {
            icms.vBCSTRet = moeda(it, "BASE_ICMS_ST");
            icms.pST = moeda(it, "PST_RET");
            icms.vICMSSubstituto = moeda(it, "VICMS_SUBSTITUTO");
            icms.vICMSSTRet = moeda(it, "VALOR_ICMS_ST");
        };
        // CRT 2 documents carry the normal regime's CST in the layout; the Simples fields stay too.
        if (!c.simples || c.crt == 2) {
            // An unlisted CST leaves icms.CST and the amounts at the model's defaults.
            if (em(cst, {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"})) {
                bool ok = false;
                icms.CST = pcnConversao::StrToCSTICMS(ok, cst);
                // CSTs 30, 40, 41, 50 and 60 carry no own ICMS here, even when the item's columns
                // hold values.
                if (em(cst, {"00", "10", "20", "51", "70", "90"})) proprio();
                if (cst == QLatin1String("20")) icms.pRedBC = moeda(it, "VIRTUAL_REDUCAO");
                if (cst == QLatin1String("60")) retido();
            }
        }
        if (c.simples) {
            QString cs = csosn;
            // An unknown or empty CSOSN is sent as 102, which takes none of the credit, own-tax or
            // withheld branches below.
            if (!em(cs, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"})) cs = QStringLiteral("102");
            bool ok = false;
            icms.CSOSN = pcnConversao::StrToCSOSNIcms(ok, cs);
            if (em(cs, {"101", "201", "900"})) {
                // For these codes ALIQ_ICMS is read as the credit rate: 200.00 at 2.5 percent
                // gives a credit of 5.00.
                icms.pCredSN = moeda(it, "ALIQ_ICMS");
                icms.vCredICMSSN = MultiplicaDivideABNT(prod.vProd, icms.pCredSN, Currency::fromInt(100), 2);
            }
            if (cs == QLatin1String("900")) proprio();
            if (cs == QLatin1String("500")) retido();
        }
        // Must come after both blocks above, because the single-phase CST replaces the one taken
        // from the item.
        if (cstMono) icms.CST = *cstMono;
        // Codes 60 and 500 are left out because their BASE_ICMS_ST is tax withheld earlier.
        // Without that test the same amount would also appear as ST charged on this note.
        if (moeda(it, "BASE_ICMS_ST") > Currency() && cst != QLatin1String("60") && csosn != QLatin1String("500")) {
            icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
            icms.pMVAST = moeda(it, "VIRTUAL_MVA");
            icms.vBCST = moeda(it, "BASE_ICMS_ST");
            icms.pICMSST = aliqStDestino;
            icms.vICMSST = moeda(it, "VALOR_ICMS_ST");
        }

        // Interstate partition to a non-contributor.
        if (moeda(it, "VBCUFDEST") > Currency() && c.indIEDest == TindIEDest::inNaoContribuinte) {
            // The partition amounts are copied as stored on the item, not recalculated. They feed
            // the note's totals, since the master's columns are not used for them.
            TICMSUFDest& u = imp.ICMSUFDest;
            u.vBCUFDest = moeda(it, "VBCUFDEST");
            u.pFCPUFDest = moeda(it, "VFCP");
            u.pICMSUFDest = moeda(it, "PICMSUFDEST");
            u.pICMSInter = moeda(it, "PICMSINTER");
            u.pICMSInterPart = moeda(it, "PICMSINTERPART");
            u.vFCPUFDest = moeda(it, "VFCPUFDEST");
            u.vICMSUFDest = moeda(it, "VICMSUFDEST");
            u.vICMSUFRemet = moeda(it, "VICMSUFREMET");
            s.vICMSUFDest += u.vICMSUFDest;
            s.vICMSUFRemet += u.vICMSUFRemet;
            s.vFCPUFDest += u.vFCPUFDest;
        }

        // IPI.
        if (!texto(it, "CST_IPI").isEmpty()) {
            // The stored CST_IPI only tells whether the group exists. The code sent follows the
            // rate: 50 when it is above zero, 53 otherwise.
            if (moeda(it, "ALIQ_IPI") > Currency()) {
                imp.IPI.CST = TpcnCstIpi::ipi50;
                imp.IPI.vBC = moeda(it, "BASE_IPI");
                imp.IPI.pIPI = moeda(it, "ALIQ_IPI");
                imp.IPI.vIPI = moeda(it, "VALOR_IPI");
            } else {
                imp.IPI.CST = TpcnCstIpi::ipi53;
            }
        }

        // PIS and COFINS.
        imp.PIS.vBC = moeda(it, "BASE_PIS_ICMS");
        imp.PIS.pPIS = moeda(it, "ALIQ_PIS_ICMS");
        imp.PIS.vPIS = moeda(it, "VALOR_PIS_ICMS");
        // The stored code again serves as a presence test. The code sent depends on the value: 01
        // when there is PIS to pay, 07 when there is none, and COFINS follows the same idea.
        if (texto(it, "CST_PIS").size() > 1)
            imp.PIS.CST = imp.PIS.vPIS > Currency() ? TCSTPis::pis01 : TCSTPis::pis07;
        imp.COFINS.vBC = moeda(it, "BASE_COFINS_ICMS");
        imp.COFINS.pCOFINS = moeda(it, "ALIQ_COFINS_ICMS");
        imp.COFINS.vCOFINS = moeda(it, "VALOR_COFINS_ICMS");
        if (!texto(it, "CST_COFINS").isEmpty())
            imp.COFINS.CST = imp.COFINS.vCOFINS > Currency() ? TCSTCofins::cof01 : TCSTCofins::cof07;

        // IBS and CBS.
        QString cClassTrib;
        TCSTIBSCBS cstIbs = TCSTIBSCBS::cst000;
        if (c.reforma) {
            const Linha& r = it; // RESOLVE_CCLASSTRIB of the item's product, joined to the items
            // Calculated from the product and tax groups filled above, so a tax assigned after
            // this call would be missing from the base.
            const Currency base = uBaseIBSCBS::CalcularBaseIBSCBS(prod, imp);
            det.vItem = uBaseIBSCBS::CalcularValorItem(prod, imp);
            cClassTrib = texto(r, "R_CCLASSTRIB");
            if (cClassTrib.isEmpty()) cClassTrib = QStringLiteral("000001");
            // A CST that cannot be read, or that means none, is treated as full taxation (000).
            if (!FiscDFe::Conversao::TryStrToCSTIBSCBS(texto(r, "R_CST"), cstIbs) || cstIbs == TCSTIBSCBS::cstNenhum)
                cstIbs = TCSTIBSCBS::cst000;
            const Currency predIbs = moeda(r, "R_PREDIBS");
            const Currency predCbs = moeda(r, "R_PREDCBS");
            TIBSCBS& ib = imp.IBSCBS;
            ib.CST = cstIbs;
            ib.cClassTrib = cClassTrib;
            TgIBSCBS& g = ib.gIBSCBS;
            // CST 620 is taxed by quantity with ad rem rates, so it fills the single-phase group
            // and leaves the percentage group alone.
            if (cstIbs == TCSTIBSCBS::cst620) {
                try {
                    const Linha mono = primeira(
                        m_dados,
                        QStringLiteral("SELECT p.QTD_BC_MONO, p.AD_REM_IBS_UF, p.AD_REM_IBS_MUN, p.AD_REM_CBS, "
                                       "(SELECT COALESCE(c.IND_GMONO_RET, 0) FROM CCLASSTRIB_OFICIAL c "
                                       "WHERE c.CCLASSTRIB = ?) AS IND_GMONO_RET FROM PRODUTO p WHERE p.CODIGO = ?"),
                        {cClassTrib, produto});
                    const Currency qbc = moeda(mono, "QTD_BC_MONO");
                    // QTD_BC_MONO converts the commercial quantity to the taxed one: 10 units at
                    // 0.5 give 5. Without it the commercial quantity is used directly.
                    const Currency q = qbc > Currency() ? MultiplicaABNT(prod.qCom, qbc, 4) : prod.qCom;
                    const Currency adIbs = moeda(mono, "AD_REM_IBS_UF") + moeda(mono, "AD_REM_IBS_MUN");
                    const Currency adCbs = moeda(mono, "AD_REM_CBS");
                    const Currency vIbs = MultiplicaABNT(q, adIbs, 2);
                    const Currency vCbs = MultiplicaABNT(q, adCbs, 2);
                    TgIBSCBSMono& gm = ib.gIBSCBSMono;
                    // The classification decides between tax withheld earlier and tax due now. The
                    // two go to different groups and different totals, and only the second sets
                    // the item totals that the tax text reads.
                    if (inteiro(mono, "IND_GMONO_RET") == 1) {
                        gm.gMonoRet.qBCMonoRet = dbl(q);
                        gm.gMonoRet.adRemIBSRet = dbl(adIbs);
                        gm.gMonoRet.adRemCBSRet = dbl(adCbs);
                        gm.gMonoRet.vIBSMonoRet = dbl(vIbs);
                        gm.gMonoRet.vCBSMonoRet = dbl(vCbs);
                        s.vIBSMonoRet += dbl(vIbs);
                        s.vCBSMonoRet += dbl(vCbs);
                    } else {
                        gm.gMonoPadrao.qBCMono = dbl(q);
                        gm.gMonoPadrao.adRemIBS = dbl(adIbs);
                        gm.gMonoPadrao.adRemCBS = dbl(adCbs);
                        gm.gMonoPadrao.vIBSMono = dbl(vIbs);
                        gm.gMonoPadrao.vCBSMono = dbl(vCbs);
                        gm.vTotIBSMonoItem = dbl(vIbs);
                        gm.vTotCBSMonoItem = dbl(vCbs);
                        s.vIBSMono += dbl(vIbs);
                        s.vCBSMono += dbl(vCbs);
                    }
                } catch (const ErroBanco&) {
                    // The single-phase values are left out; the rest of the document stands.
                }
            } else {
                // Rate times base over 100, at two places: a base of 150.00 at 0.1 percent gives
                // 0.15, and at 0.9 percent 1.35.
                const auto v = [&base](Currency aliq) {
                    return MultiplicaDivideABNT(aliq, base, Currency::fromInt(100), 2);
                };
                g.vBC = dbl(base);
                g.gIBSUF.pIBSUF = dbl(c.aliqIbs);
                g.gCBS.pCBS = dbl(c.aliqCbs);
                Currency vIbsUf, vCbs;
                if (cstIbs == TCSTIBSCBS::cst000 || cstIbs == TCSTIBSCBS::cst220) {
                    vIbsUf = v(c.aliqIbs);
                    vCbs = v(c.aliqCbs);
                } else if (cstIbs == TCSTIBSCBS::cst200) {
                    // The effective rate keeps four places: a 60 percent reduction of 0.9 gives
                    // (100 - 60) x 0.9 / 100 = 0.36.
                    const auto efetiva = [](Currency red, Currency aliq) {
                        return MultiplicaDivideABNT(Currency::fromInt(100) - red, aliq, Currency::fromInt(100), 4);
                    };
                    // IBS and CBS are reduced independently. One without a reduction uses the full
                    // rate and leaves its reduction group unset.
                    if (predIbs > Currency()) {
                        const Currency ef = efetiva(predIbs, c.aliqIbs);
                        g.gIBSUF.gRed.pRedAliq = dbl(predIbs);
                        g.gIBSUF.gRed.pAliqEfet = dbl(ef);
                        vIbsUf = v(ef);
                    } else {
                        vIbsUf = v(c.aliqIbs);
                    }
                    if (predCbs > Currency()) {
                        const Currency ef = efetiva(predCbs, c.aliqCbs);
                        g.gCBS.gRed.pRedAliq = dbl(predCbs);
                        g.gCBS.gRed.pAliqEfet = dbl(ef);
                        vCbs = v(ef);
                    } else {
                        vCbs = v(c.aliqCbs);
                    }
                } else if (cstIbs == TCSTIBSCBS::cst510) {
                    // No percentage (or none above 0) defers everything.
                    Currency pDif = moeda(it, "P_DIF_IBS_PERC");
                    if (pDif <= Currency()) pDif = Currency::fromInt(100);
                    const Currency cheioIbs = v(c.aliqIbs), cheioCbs = v(c.aliqCbs);
                    const Currency difIbs = MultiplicaDivideABNT(cheioIbs, pDif, Currency::fromInt(100), 2);
                    const Currency difCbs = MultiplicaDivideABNT(cheioCbs, pDif, Currency::fromInt(100), 2);
                    g.gIBSUF.gDif.pDif = dbl(pDif);
                    g.gIBSUF.gDif.vDif = dbl(difIbs);
                    g.gCBS.gDif.pDif = dbl(pDif);
                    g.gCBS.gDif.vDif = dbl(difCbs);
                    // The due part is the full tax less the deferred part, so the two always add
                    // up to the full amount. A base of 1000.00 at 0.1 percent gives 1.00; 40
                    // percent deferred leaves 0.40 deferred and 0.60 due.
                    vIbsUf = cheioIbs - difIbs;
                    vCbs = cheioCbs - difCbs;
                    s.vDifIBS += dbl(difIbs);
                    s.vDifCBS += dbl(difCbs);
                }
                // A CST handled by none of the branches above arrives here with both values still
                // at zero.
                g.gIBSUF.vIBSUF = dbl(vIbsUf);
                g.gCBS.vCBS = dbl(vCbs);
                g.vIBS = g.gIBSUF.vIBSUF + g.gIBSMun.vIBSMun;
                // Only these CSTs enter the note's totals. For others the base is written on the
                // item but not added to the total base.
                if (cstIbs == TCSTIBSCBS::cst000 || cstIbs == TCSTIBSCBS::cst200 || cstIbs == TCSTIBSCBS::cst220 ||
                    cstIbs == TCSTIBSCBS::cst510) {
                    s.vBCIBSCBS += g.vBC;
                    s.vIBS += g.vIBS;
                    s.vCBS += g.gCBS.vCBS;
                    s.vIBSUF += g.gIBSUF.vIBSUF;
                    s.vIBSMun += g.gIBSMun.vIBSMun;
                }
            }
        }

        // The item's tax text.
        if (infAdProd) {
            QString t = QStringLiteral("CST:") + cst;
            if (c.reforma) {
                t += QStringLiteral(" cTrib:") + cClassTrib;
                const TIBSCBS& ib = imp.IBSCBS;
                const double vIbs = ib.gIBSCBS.vIBS, vCbs = ib.gIBSCBS.gCBS.vCBS;
                // The percentage and single-phase texts exclude each other, and nothing is written
                // about IBS or CBS when both are zero.
                if (vIbs + vCbs > 0) {
                    t += QStringLiteral(" IBS:") + formataMoeda(vIbs) + QStringLiteral(" CBS:") + formataMoeda(vCbs);
                    if (imp.ISel.vIS > 0) t += QStringLiteral(" IS:") + formataMoeda(imp.ISel.vIS);
                } else if (ib.gIBSCBSMono.vTotIBSMonoItem + ib.gIBSCBSMono.vTotCBSMonoItem > 0) {
                    t += QStringLiteral(" IBS Mono:") + formataMoeda(ib.gIBSCBSMono.vTotIBSMonoItem) +
                         QStringLiteral(" CBS Mono:") + formataMoeda(ib.gIBSCBSMono.vTotCBSMonoItem);
                }
            }
            if (imp.vTotTrib > Currency()) t += QStringLiteral(" Total RT:") + formataMoeda(imp.vTotTrib);
            // A fuel item already has its single-phase text, so the tax text is appended after it.
            det.infAdProd = det.infAdProd.isEmpty() ? t : det.infAdProd + QLatin1Char(' ') + t;
        }
    }

    // 16 (ahead of the generation). The items' values rounded short of the master's subtotal: the
    // difference goes to the last item, its unit values recomputed.
    const Currency subtotal = moeda(m, "SUBTOTAL");
    // Any difference at two places is corrected, upward or downward. Three items of 33.33 add up
    // to 99.99 against a subtotal of 100.00, so the last one becomes 33.34 and the items match the
    // vProd total written below.
    if (nfe.Det.Count() > 0 && s.vProd.roundTo(2) != subtotal.roundTo(2)) {
        TProd& ult = nfe.Det[nfe.Det.Count() - 1].Prod;
        ult.vProd += subtotal - s.vProd;
        // The price follows the adjusted value. The quantity tests avoid a division by zero and
        // keep the earlier price in that case.
        if (ult.qCom > Currency()) ult.vUnCom = dbl(divideLonge4(ult.vProd, ult.qCom));
        if (ult.qTrib > Currency()) ult.vUnTrib = dbl(divideLonge4(ult.vProd, ult.qTrib));
    }

    // 9. Totals.
    TICMSTot& t = nfe.Total.ICMSTot;
    // The main totals are copied from the master. The approximate taxes, the interstate partition
    // and the single-phase amounts come from the sums made in the item loop.
    t.vBC = moeda(m, "BASEICMS");
    t.vICMS = moeda(m, "TOTALICMS");
    t.vBCST = moeda(m, "BASE_ICMS_ST");
    t.vST = moeda(m, "VALOR_ICMS_ST");
    t.vProd = subtotal;
    t.vFrete = moeda(m, "FRETE");
    t.vSeg = moeda(m, "SEGURO");
    t.vDesc = moeda(m, "DESCONTO");
    t.vII = Currency();
    t.vIPI = moeda(m, "TOTAL_IPI");
    t.vPIS = moeda(m, "TOTALICMSPIS");
    t.vCOFINS = moeda(m, "TOTALICMSCOFINS");
    t.vOutro = moeda(m, "OUTROS");
    t.vNF = moeda(m, "TOTAL");
    t.vTotTrib = s.vTotTrib;
    t.vICMSUFDest = s.vICMSUFDest.roundTo(2);
    t.vICMSUFRemet = s.vICMSUFRemet.roundTo(2);
    t.vFCPUFDest = s.vFCPUFDest.roundTo(2);
    t.qBCMono = s.qBCMono.roundTo(2);
    t.vICMSMono = s.vICMSMono.roundTo(2);
    t.qBCMonoReten = s.qBCMonoReten.roundTo(2);
    t.vICMSMonoReten = s.vICMSMonoReten.roundTo(2);
    t.qBCMonoRet = s.qBCMonoRet.roundTo(2);
    t.vICMSMonoRet = s.vICMSMonoRet.roundTo(2);
    if (c.reforma) {
        // The doubles go through Currency so that binary residue from the additions is rounded
        // away in decimal.
        const auto r2 = [](double v) { return Currency::fromDouble(v).roundTo(2).toDouble(); };
        TIBSCBSTot& ib = nfe.Total.IBSCBSTot;
        ib.vBCIBSCBS = r2(s.vBCIBSCBS);
        ib.gIBS.vIBS = r2(s.vIBS);
        ib.gCBS.vCBS = r2(s.vCBS);
        ib.gIBS.gIBSUFTot.vIBSUF = r2(s.vIBSUF);
        ib.gIBS.gIBSUFTot.vDif = r2(s.vDifIBS);
        ib.gIBS.gIBSMunTot.vIBSMun = r2(s.vIBSMun);
        ib.gCBS.vDif = r2(s.vDifCBS);
        ib.gMono.vIBSMono = r2(s.vIBSMono);
        ib.gMono.vCBSMono = r2(s.vCBSMono);
        ib.gMono.vIBSMonoRet = r2(s.vIBSMonoRet);
        ib.gMono.vCBSMonoRet = r2(s.vCBSMonoRet);
    }

    // 10. Transport.
    const QString frete = texto(m, "TIPO_FRETE");
    TTransp& tr = nfe.Transp;
    if (frete == QLatin1String("5") || frete == QLatin1String("9"))
        tr.modFrete = TpcnModalidadeFrete::mfSemFrete;
    else if (const int f = inteiro(m, "TIPO_FRETE"); f >= 0 && f <= 4)
        tr.modFrete = TpcnModalidadeFrete(f);
    // The freight type is settled before this: 5 and 9 mean no freight, 0 to 4 are cast by
    // position, and other numbers keep the model's default.
    const int transportador = inteiro(m, "ID_TRANSPORTADOR");
    // The default carrier from the parameters stands for no carrier, so it is not written to the
    // document.
    if (transportador > 0 && transportador != inteiro(par, "TRANSPORTADOR_PADRAO")) {
        const Linha tp =
            primeira(m_dados, QStringLiteral("SELECT * FROM TRANSPORTADORA WHERE CODIGO = ?"), {transportador});
        if (!tp.isEmpty()) {
            tr.Transporta.CNPJCPF = texto(tp, "CNPJ");
            tr.Transporta.xNome = texto(tp, "NOME");
            // The registration is left out for a natural person. The comparison is with the
            // accented word, so the stored text has to carry the accent.
            if (texto(tp, "PESSOA").toUpper() != QStringLiteral("FÍSICA")) tr.Transporta.IE = texto(tp, "IE");
            tr.Transporta.xEnder = texto(tp, "ENDERECO");
            tr.Transporta.xMun = texto(tp, "CIDADE");
            tr.Transporta.UF = texto(tp, "UF");
        }
    }
    // One volume entry is added for every note, even when the quantity and weights are zero.
    TVolCollectionItem& vol = tr.Vol.New();
    vol.qVol = inteiro(m, "QVOL");
    vol.esp = texto(m, "ESPECIE");
    vol.marca = texto(m, "MARCA");
    vol.pesoL = moeda(m, "PESOL");
    vol.pesoB = moeda(m, "PESOB");

    // 11. Authorised viewers.
    if (texto(par, "UF").toUpper() == QLatin1String("BA")) {
        // The condition looks at UF in the sales parameters, not at the company's own state. The
        // configured CNPJ is reduced to digits and letters before the blank test, so punctuation
        // alone also triggers the default.
        QString cnpj = tiraPontos(texto(par, "CNPJ_AUTXML_BA"));
        if (cnpj.isEmpty()) cnpj = kCnpjAutXmlBahiaPadrao;
        nfe.autXML.New().CNPJCPF = cnpj;
    }

    // 12. Payment.
    TpagCollectionItem& pag = nfe.pag.New();
    if (!c.devolucao) {
        const int indPag = inteiro(m, "INDPAG");
        if (indPag >= 0 && indPag <= 3) pag.indPag = TpcnIndicadorPagamento(indPag);
        const int tp = inteiro(m, "TPPAG");
        // A payment form outside 0 to 17 is sent as "other", whereas an INDPAG out of range leaves
        // its field untouched.
        pag.tPag = (tp >= 0 && tp <= 17) ? TpcnFormaPagamento(tp) : TpcnFormaPagamento::fpOutro;
        pag.vPag = moeda(m, "TOTAL");
        // The integration, brand and authorisation columns are read only for forms 2 and 3. An
        // unknown brand becomes "others".
        if (tp == 2 || tp == 3) {
            pag.tpIntegra = inteiro(m, "TPINTEGRA") == 0 ? TtpIntegra::tiPagIntegrado : TtpIntegra::tiPagNaoIntegrado;
            pag.CNPJ = tiraPontos(texto(m, "CNPJ_CARTAO"));
            const int b = inteiro(m, "TPBANDEIRA");
            pag.tBand = (b >= 0 && b <= 8) ? TpcnBandeiraCartao(b) : TpcnBandeiraCartao::bcOutros;
            pag.cAut = texto(m, "NUMERO_AUTORIZACAO");
            if (!texto(m, "ID_TERM_PAG").isEmpty()) pag.idTermPag = texto(m, "ID_TERM_PAG");
            if (!texto(m, "CNPJ_PAG").isEmpty()) pag.CNPJPag = texto(m, "CNPJ_PAG");
        }
    } else {
        // A return still has a payment entry, marked as without payment and with value zero.
        pag.tPag = TpcnFormaPagamento::fpSemPagamento;
        pag.vPag = Currency();
    }

    // 13. Billing.
    const QString indPagTexto = texto(m, "INDPAG");
    if ((indPagTexto == QLatin1String("1") || indPagTexto == QLatin1String("2")) && !c.devolucao &&
        !c.faturas.isEmpty()) {
        // The note's full total serves as both original and net value, because no discount is
        // applied at this level.
        nfe.Cobr.Fat.nFat = texto(m, "NUMERO");
        nfe.Cobr.Fat.vOrig = moeda(m, "TOTAL");
        nfe.Cobr.Fat.vLiq = moeda(m, "TOTAL");
        for (const Linha& f : c.faturas) {
            TDupCollectionItem& d = nfe.Cobr.Dup.New();
            d.nDup = texto(f, "NUMERO");
            const QDate venc = f.value(QStringLiteral("DATA_VENCIMENTO")).toDate();
            // An instalment without a due date is still listed, with the date left unset.
            if (venc.isValid()) d.dVenc = meiaNoite(venc);
            d.vDup = moeda(f, "VALOR");
        }
    }

    // 14. Technical contact.
    if (texto(e, "RESPONSAVEL_TECNICO").toUpper() == QLatin1String("S")) {
        // With several contacts registered, the lowest CODIGO is used. With none, the group stays
        // empty.
        const Linha r = primeira(m_dados, QStringLiteral("SELECT * FROM RESPONSAVEL_TECNICO ORDER BY CODIGO"), {});
        if (!r.isEmpty()) {
            nfe.infRespTec.CNPJ = tiraPontos(texto(r, "CNPJ"));
            nfe.infRespTec.xContato = texto(r, "NOME");
            nfe.infRespTec.email = texto(r, "EMAIL");
            nfe.infRespTec.fone = tiraPontos(texto(r, "TELEFONE"));
            nfe.infRespTec.idCSRT = inteiro(r, "IDCSRT");
        }
    }

    // 15. Additional information.
    const Currency tributos = moeda(m, "TRIB_MUN") + moeda(m, "TRIB_EST") + moeda(m, "TRIB_FED") + moeda(m, "TRIB_IMP");
    // This amount comes from the master's tax columns, while vTotTrib in the totals is the sum of
    // the items'.
    QString infCpl = QStringLiteral("Fonte IBPT - Valor Aprox.Tributos R$") + formataNumero(tributos.roundTo(2), 2);
    const QString obs = texto(m, "OBSCONTRIBUINTE");
    // The text grows in a fixed order: the tax notice, then the contributor's remarks, then the
    // vehicle plate.
    if (!obs.isEmpty() || !textoPlaca.isEmpty()) infCpl += QStringLiteral("\r\n") + obs;
    if (!textoPlaca.isEmpty()) infCpl += QStringLiteral("\r\n") + textoPlaca;
    nfe.InfAdic.infCpl = infCpl;
    nfe.InfAdic.infAdFisco = texto(m, "OBSFISCO");
}
