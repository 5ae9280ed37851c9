/*
 * Generates the monthly PIS/COFINS contribution file for a company and the establishments sharing
 * its CNPJ root. GeraSped drives the run: fiscal documents are imported into staging tables,
 * missing rates and codes are filled in there, and the items are read once into m_itens, from
 * which the revenue and credit figures are then added up. Registers go to m_escritor block by
 * block, and the file is saved at the end. The tax regime in m_config decides whether revenue goes
 * to block C or to blocks F and 1. Credit totals pass from GeraCreditos to GeraApuracao through
 * FTotalCredPis and FTotalCredCofins.
 */
#include "backoffice/fiscalfiles/sped/contribuicoes/GeracaoSpedContribuicoes.h"

#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "backoffice/fiscalfiles/sped/SpedTipos.h"
#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/geracao/LeituraSped.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <tuple>

using namespace leitura_sped;

namespace {

const QString kTitulo = QStringLiteral("Sped Contribuições");

Currency Cem()
{
    return Currency::fromInt(100);
}

// base × rate / 100 with four-decimal money, rounded to cents half away from zero.
Currency Aplicar(const Currency& base, const Currency& aliquota)
{
    // A rate of at most two decimals keeps its full value once divided and held to four places:
    // 1.65 becomes 0.0165, so a base of 1000.00 gives 16.50.
    return (base * (aliquota / Cem()).roundTo(4)).roundCents();
}

// Exact comparison without trimming: "01 " does not match "01", so callers must pass a value
// already trimmed.
bool Em(const QString& v, std::initializer_list<const char*> lista)
{
    for (const char* x : lista)
        if (v == QLatin1String(x)) return true;
    return false;
}

// The PIS/COFINS codes of the layout's tables 4.3.3 and 4.3.4.
bool EhCstPisCofins(const QString& c)
{
    // Built on the first call and kept. The numbers are padded to two digits, 1 becoming "01", so
    // an unpadded "1" is not a known code.
    static const QSet<QString> kCodigos = [] {
        QSet<QString> s;
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 49, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 63, 64, 65, 66, 67, 70, 71, 72, 73, 74,
                      75, 98, 99})
            s.insert(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        return s;
    }();
    return kCodigos.contains(c);
}

// Gives each register a code from the tables whatever was staged: " 01" yields "01", while a
// blank, "1" or "00" yields "49".
QString CstOu49(const QString& c)
{
    const QString t = c.trimmed();
    return EhCstPisCofins(t) ? t : QStringLiteral("49");
}

bool EhCstIcms(const QString& c)
{
    static const QSet<QString> kCst = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                       QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("50"), QStringLiteral("51"),
                                       QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("90")};
    static const QSet<QString> kCsosn = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                         QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                         QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                                         QStringLiteral("900")};
    // Both accepted forms have three characters: a CSOSN such as "102", or an origin digit from 0
    // to 8 followed by a two-digit CST, as in "060". A bare "60" is refused, and block C then
    // leaves the field empty.
    if (c.size() != 3) return false;
    if (kCsosn.contains(c)) return true;
    return c.at(0) >= u'0' && c.at(0) <= u'8' && kCst.contains(c.mid(1));
}

// A code outside this list is not replaced by a default as PIS/COFINS codes are; the C170 goes out
// with an empty CST_IPI.
bool EhCstIpi(const QString& c)
{
    return Em(c, {"00", "01", "02", "03", "04", "05", "49", "50", "51", "52", "53", "54", "55", "99"});
}

// A CFOP the file takes: four characters beginning with 1, 2, 3, 5, 6 or 7.
bool CfopValido(const QString& cfop)
{
    return cfop.size() == 4 && QStringLiteral("123567").contains(cfop.at(0));
}

// Situations 02 to 05 take the document out of revenue and credits. Any other value counts as
// valid, an empty or unknown one included, which agrees with block C turning an unknown situation
// into "00".
bool DocumentoValido(const QString& codSit)
{
    return !Em(codSit, {"02", "03", "04", "05"});
}

// Codes whose revenue enters the M210/M610 calculation. "03" is here although
// TItemPisCofins::Completar never fills it in, so an item with that code counts with the rate and
// base it was staged with.
bool CstTributado(const QString& cst)
{
    return Em(cst, {"01", "02", "03", "05"});
}

// Codes whose revenue is reported in M400/M800 by nature. "49" and "99" are neither here nor in
// CstTributado, so such revenue adds to register 0900 but to no block M register.
bool CstSemContribuicao(const QString& cst)
{
    return Em(cst, {"04", "06", "07", "08", "09"});
}

// Entry codes that give a credit: 50 to 56 and 60 to 67. The length test refuses forms such as
// "050", which would pass on the number alone, and text that is not a number leaves ok false.
bool CstCredito(const QString& cst)
{
    bool ok = false;
    const int n = cst.toInt(&ok);
    return ok && cst.size() == 2 && ((n >= 50 && n <= 56) || (n >= 60 && n <= 67));
}

// An output item of a valid document that the file takes (a CFOP it knows): the revenue of
// blocks C, F, M and 1 and of register 0900.
bool Receita(const TGeracaoSpedContribuicoes::TItem& i)
{
    // A change to this test moves blocks F, M and 1 and register 0900 together, which keeps their
    // revenue figures comparable. Block C does not call it: it chooses documents by model and
    // items by CFOP, entries included.
    return i.indOper == QLatin1String("1") && DocumentoValido(i.codSit) && CfopValido(i.cfop);
}

} // namespace

// Fills in a taxed item that came without a PIS rate and tells whether it changed anything. The
// PIS rate alone is tested; the COFINS fields are then replaced along with the PIS ones. The whole
// operation value becomes the base of both: 200.00 at 1.65 and 7.60 gives 3.30 and 15.20. An item
// that already has a PIS rate is left untouched.
bool TItemPisCofins::Completar(const Currency& aliqPis, const Currency& aliqCofins)
{
    if (!Em(CstPis.trimmed(), {"01", "02", "05"}) || AliqPis.raw() != 0) return false;
    AliqPis = aliqPis;
    BcPis = VlOpr;
    VlPis = Aplicar(VlOpr, aliqPis);
    AliqCofins = aliqCofins;
    BcCofins = VlOpr;
    VlCofins = Aplicar(VlOpr, aliqCofins);
    return true;
}

TGeracaoSpedContribuicoes::TGeracaoSpedContribuicoes(TDados& dados, TDadosSped& sped, ISpedFiscalTela* tela)
    : TGeracaoSped(dados, sped, tela, kTitulo, QStringLiteral("Sped Contribuições Gerado com sucesso"))
{
    OpcoesPadrao(Opcoes);
}

TGeracaoSpedContribuicoes::~TGeracaoSpedContribuicoes() = default;

QString TGeracaoSpedContribuicoes::NomeArquivo(const QString& cnpj, const QDate& dtIni)
{
    return NomeArquivoSped(cnpj, QStringLiteral("SPC"), dtIni);
}

// Empty when no CNPJ is found for the company; AbrirDados hands the result to AbrirEscritor as it
// is.
QString TGeracaoSpedContribuicoes::NomeCaminho()
{
    const std::optional<QString> cnpj = CnpjDaEmpresa(Opcoes.Empresa);
    return cnpj ? NomeArquivo(*cnpj, Opcoes.DtIni) : QString();
}

// The first day of the period picks the version, so one file never mixes two. Each date is the
// first day of the next version: 30 June 2012 gives "002" and 1 July 2012 gives "003". The tests
// rely on ascending order, and a new version needs its own line before the final return.
QString TGeracaoSpedContribuicoes::CodigoVersao(const QDate& d)
{
    if (d < QDate(2012, 7, 1)) return QStringLiteral("002");
    if (d < QDate(2018, 6, 1)) return QStringLiteral("003");
    if (d < QDate(2019, 1, 1)) return QStringLiteral("004");
    if (d < QDate(2020, 1, 1)) return QStringLiteral("005");
    return QStringLiteral("006");
}

// ---------------------------------------------------------------------------------------------
// The run

bool TGeracaoSpedContribuicoes::ConferirAntesDeGerar()
{
    // Only a replacement file needs the receipt of the one it replaces, which register 0000
    // carries as NUM_REC_ANTERIOR. A receipt made of blanks counts as missing, because the
    // register writes it trimmed.
    if (!Opcoes.Substituto || !Opcoes.Recibo.trimmed().isEmpty()) return true;
    TDialogo::Avisar(kTitulo, QStringLiteral("Digite o número do recibo do sped declarado anteriomente!"));
    return false;
}

// The order of the steps matters: the exits that refuse the run come before earlier data is
// cleared, the import comes before the pre-validation, and staged items are completed before they
// are read. Blocks are then generated from m_itens and the staging tables, and nothing is saved
// until the last one is done.
void TGeracaoSpedContribuicoes::GeraSped()
{
    // GeraCreditos only adds to these totals. Without the reset, a second run on the same object
    // would offset the credits of the first one as well.
    FTotalCredPis = Currency();
    FTotalCredCofins = Currency();
    m_semItens.clear();
    m_itens.clear();
    IniciarProgresso(kTotalPassos);
    // Its destructor runs on whichever way the run ends, an early return or an exception included,
    // so it is created before the first exit.
    const TFimDaGeracao fim{*this};
    m_escritor.LimpaRegistros();

    RegistrarPasso(QStringLiteral("Consultando dados..."));
    AbrirDados();
    RegistrarRegime();

    // The company's CRT decides here, not the regime in its SPED_CONFIG row. Leaving at this point
    // means the earlier run's data has not been cleared and no new header is stored.
    if (m_crt == 1 || m_crt == 2) {
        FinalizarProgresso();
        TDialogo::Informar(QStringLiteral("SPED Contribuições dispensado"),
                           QStringLiteral("Empresa cadastrada como SIMPLES NACIONAL (EMPRESA.CRT=") + QString::number(m_crt) +
                               QStringLiteral(").") + QStringLiteral("\r\r") +
                               QStringLiteral("O Simples Nacional e DISPENSADO da entrega da EFD-Contribuições (IN RFB "
                                              "1.252/2012).") +
                               QStringLiteral("\r\r") + QStringLiteral("Se a empresa NAO e Simples, ajuste em CADASTROS > EMPRESA, ") +
                               QStringLiteral("campo ") + QStringLiteral("\"Regime Tributario\"") + QStringLiteral(" para NORMAL."));
        return;
    }
    if (m_crt == 4) {
        FinalizarProgresso();
        TDialogo::Informar(QStringLiteral("MEI dispensado"),
                           QStringLiteral("Empresa cadastrada como MEI (EMPRESA.CRT=4).\r\rO MEI e DISPENSADO da entrega da "
                                          "EFD-Contribuições e da EFD ICMS/IPI."));
        return;
    }
    // Register 0100 is filled from m_contador, so the accountant is checked before anything is
    // cleared or imported.
    if (!ConferirContador()) return;

    RegistrarPasso(QStringLiteral("Limpando dados anteriores..."));
    if (!RenovarRegistroAnterior(QStringLiteral("Sped Fiscal"), QStringLiteral("O SPED CONTRIBUIÇÕES deste mês já foi gerado!\r"
                                                                                "Deseja gerar o SPED CONTRIBUIÇÕES novamente?")))
        return;
    // SEMMOVIMENTO means what the EFD ICMS/IPI run stores in the shared row.
    GravarCabecalho(Opcoes, Opcoes.Recibo);

    // A file without movement skips the import and the pre-validation but goes through the
    // remaining steps. Each block method tests SemMovimento itself and writes only what such a
    // file needs.
    if (!Opcoes.SemMovimento) ImportarDados();
    if (!Opcoes.SemMovimento && !ExecutarPreValidacao()) {
        RegistrarPasso(QStringLiteral("Geração cancelada pelo usuário (pre-validação)."));
        return;
    }
    RegistrarPasso(QStringLiteral("Preparando dados para geração..."));
    // Must come before CarregarItens, which copies SPED_C170 into memory: in the other order the
    // blocks would still see the zero rates. It also sets m_aliq, which ItemCumulativo needs in
    // block M.
    CompletarPisCofins();
    CarregarItens();
    RegistrarPasso(QStringLiteral("Gerando Bloco 0 (cadastros)..."));
    GeraBloco0();
    RegistrarPasso(QStringLiteral("Gerando Bloco C (documentos fiscais)..."));
    GeraBlocoC();
    RegistrarPasso(QStringLiteral("Gerando Bloco F (F500/F550 conforme regime)..."));
    GeraBlocoF();
    RegistrarPasso(QStringLiteral("Gerando Bloco M (apuração PIS/COFINS)..."));
    GeraBlocoM();
    RegistrarPasso(QStringLiteral("Gerando Bloco 1 (1900 consolidação)..."));
    GeraBloco1();
    RegistrarPasso(QStringLiteral("Gerando Registro 0900 (composição de receitas)..."));
    // Register 0900 sums m_itens again instead of reading back what the blocks wrote, so it
    // depends on CarregarItens and not on the blocks before it.
    GeraBloco0900();
    RegistrarPasso(QStringLiteral("Salvando arquivo TXT..."));
    TPontosDeFalha::Passar("sped.contribuicoes.salvar");
    ArquivoSalvo(m_escritor.SaveFileTXT());
    RegistrarPasso(QStringLiteral("SPED Contribuições finalizado com sucesso!"));
}

// Prepares the writer and the list of establishments. ImportarDados and the block methods depend
// on both, so this runs before them.
void TGeracaoSpedContribuicoes::AbrirDados()
{
    AbrirEscritor(m_escritor, Opcoes, NomeCaminho());

    // The establishments of the company's CNPJ root, each with its own row (one not found is
    // left out of the file).
    m_estabelecimentos = TSpedConfig::ListaEstabelecimentos(m_dados.Conexao(), Opcoes.Empresa);
    // m_estabelecimentos keeps each code while m_empresas holds only those whose row was found.
    // The loops that write an establishment's registers therefore test contains() before they take
    // its row.
    m_empresas.clear();
    for (int cod : m_estabelecimentos) {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {cod});
        if (q.next()) m_empresas.insert(cod, q.record());
    }
}

// Imports one establishment at a time and marks its rows before going on to the next. The marking
// recognises new rows by their empty FK_EMPRESA, so the two steps cannot be split into separate
// loops: the first code would be stamped on the rows of all establishments.
void TGeracaoSpedContribuicoes::ImportarDados()
{
    const QDate& i = Opcoes.DtIni;
    const QDate& f = Opcoes.DtFim;
    const int n = int(m_estabelecimentos.size());
    if (n > 1) RegistrarPasso(QStringLiteral("Detectados %1 estabelecimentos (matriz+filiais)").arg(n));
    for (int k = 0; k < n; ++k) {
        const int emp = m_estabelecimentos.at(k);
        if (n > 1) RegistrarPasso(QStringLiteral("--- Estabelecimento %1/%2 (cod %3) ---").arg(k + 1).arg(n).arg(emp));
        ImportarDocumentos(i, f, emp, QStringLiteral("P"));
        // Every document and item staged by this establishment's imports carries its code.
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE SPED_C100 SET FK_EMPRESA = ? WHERE FK_SPED = ? AND FK_EMPRESA IS NULL"),
                        {emp, m_sped.CodSped});
        // Items have no FK_SPED test of their own and are reached through their document, which
        // keeps rows of other runs out of the update.
        m_dados.Executa(QStringLiteral("UPDATE SPED_C170 SET FK_EMPRESA = ? WHERE FK_EMPRESA IS NULL AND FK_C100 IN "
                                       "(SELECT CODIGO FROM SPED_C100 WHERE FK_SPED = ?)"),
                        {emp, m_sped.CodSped});
        // Documents and items are confirmed together, and before the next establishment is
        // imported, so each pass starts with no unmarked rows from the one before.
        t.Confirma();
    }
}

bool TGeracaoSpedContribuicoes::ExecutarPreValidacao()
{
    return PreValidar(Opcoes.Empresa);
}

// Completes the staged items in two transactions. The first one, with codes, rates and amounts, is
// required, and a failure there ends the run. The second, with the revenue natures, may fail and
// leaves only a diagnostic message.
void TGeracaoSpedContribuicoes::CompletarPisCofins()
{
    QSqlDatabase db = m_dados.Conexao();
    // Creating the table commits by itself, so it is done before the transaction below is opened.
    TSpedConfig::GarantirTabelaAliquotas(db);
    const int sped = m_sped.CodSped;
    TransacaoDados t(db);
    // Only NULL is filled in from the PIS code. A COFINS code stored as an empty string stays
    // empty, and blocks F and 1 handle that case when they write.
    m_dados.Executa(QStringLiteral("UPDATE SPED_C170 SET CST_COFINS = CST_PIS WHERE CST_COFINS IS NULL AND CST_PIS IS NOT NULL "
                                   "AND FK_C100 IN (SELECT CODIGO FROM SPED_C100 WHERE FK_SPED = ?)"),
                    {sped});
    // The rates valid on the first day serve the whole period. They are kept in m_aliq because
    // ItemCumulativo later compares item rates with the cumulative one.
    m_aliq = TSpedConfig::ObterAliquotas(db, Opcoes.Empresa, Opcoes.DtIni);
    const TSpedAliquotas& a = m_aliq;
    // One pair of rates for all the items to be completed, chosen by the company's regime: with
    // the default rates, 1.65 and 7.60 when non-cumulative, otherwise 0.65 and 3.00.
    const bool nc = TSpedConfig::EhRegimeNaoCumulativo(m_config);
    const Currency aliqPis = nc ? a.AliqPisNaoCumulativo : a.AliqPisCumulativo;
    const Currency aliqCofins = nc ? a.AliqCofinsNaoCumulativo : a.AliqCofinsCumulativo;
    {
        // Takes output items only, since an entry's rate decides a credit and is not invented
        // here. A NULL rate counts as zero through COALESCE, and TRIM lets padded codes match.
        QSqlQuery q = ConsultaSped(db,
                                   QStringLiteral("SELECT I.CODIGO, I.CST_PIS, I.VL_OPR, I.ALIQ_PIS_PERC FROM SPED_C170 I JOIN SPED_C100 C "
                                                  "ON C.CODIGO = I.FK_C100 WHERE C.FK_SPED = ? AND C.IND_OPER = '1' AND "
                                                  "TRIM(I.CST_PIS) IN ('01', '02', '05') AND COALESCE(I.ALIQ_PIS_PERC, 0) = 0"),
                                   {sped});
        QSqlQuery u(db);
        // Prepared once and executed for each item. The values bound in the loop must follow the
        // order of these placeholders, with the item's key last.
        u.prepare(QStringLiteral("UPDATE SPED_C170 SET ALIQ_PIS_PERC = ?, VL_BC_PIS = ?, VL_PIS = ?, ALIQ_COFINS_PERC = ?, "
                                 "VL_BC_COFINS = ?, VL_COFINS = ? WHERE CODIGO = ?"));
        while (q.next()) {
            TItemPisCofins i;
            i.CstPis = Texto(q, 1);
            i.VlOpr = Valor(q, 2);
            i.AliqPis = Valor(q, 3);
            // Completar repeats the query's test on the values actually read; an item it refuses
            // is not updated.
            if (!i.Completar(aliqPis, aliqCofins)) continue;
            // Amounts are bound as text with a fixed number of decimals, four for rates and two
            // for money, so no binary floating-point value comes between Currency and the column.
            for (const QVariant& v : {QVariant(i.AliqPis.toString(4)), QVariant(i.BcPis.toString(2)), QVariant(i.VlPis.toString(2)),
                                      QVariant(i.AliqCofins.toString(4)), QVariant(i.BcCofins.toString(2)),
                                      QVariant(i.VlCofins.toString(2)), q.value(0)})
                u.addBindValue(v);
            // The exception leaves before t is confirmed, and GeraSped goes no further, so no file
            // is built from partly completed items.
            if (!u.exec()) throw ErroBanco(u.lastError(), u.lastQuery());
        }
    }
    // The block above has ended, so the reading and updating queries are both destroyed before the
    // commit.
    t.Confirma();
    // Revenue natures: the product's, else the default of the item's code, else "999". A failure
    // here never stops the run.
    try {
        // A transaction of its own: the rates are already committed, and an error in the natures
        // cannot undo them.
        TransacaoDados n(db);
        // The tax name becomes part of the column names (NAT_REC_PIS, CST_COFINS), which cannot be
        // bound as parameters; it comes from this fixed list. The run's code is bound as usual.
        for (const char* lado : {"PIS", "COFINS"}) {
            const QString l = QString::fromLatin1(lado);
            // NULLIF turns a blank nature into NULL so that COALESCE goes on to the next source.
            // If the product's nature is blank and the default for its code is "101", the item
            // gets "101"; with neither it gets "999". The nature already on the item is not
            // consulted, so it is replaced.
            m_dados.Executa(QStringLiteral("UPDATE SPED_C170 I SET I.NAT_REC_%1 = COALESCE("
                                           "(SELECT NULLIF(TRIM(P.NAT_REC_%1), '') FROM PRODUTO P WHERE P.CODIGO = I.FK_PRODUTO), "
                                           "(SELECT NULLIF(TRIM(D.NAT_REC_%1), '') FROM SPED_NAT_REC_PADRAO D WHERE D.CST = TRIM(I.CST_%1)), "
                                           "'999') WHERE I.FK_C100 IN (SELECT CODIGO FROM SPED_C100 WHERE FK_SPED = ?)")
                                .arg(l),
                            {sped});
        }
        n.Confirma();
    } catch (const std::exception& e) {
        // The application's own exception gives its text through Message(); for others, where the
        // cast yields null, what() is read as UTF-8.
        const auto* f = dynamic_cast<const EFiscException*>(&e);
        m_sped.RegistraDiagnostico(QStringLiteral("natureza da receita não atualizada: ") +
                                   (f ? f->Message() : QString::fromUtf8(e.what())));
    }
}

// Loads the items of the run, entries and outputs, into m_itens with their document's data beside
// them. It is a snapshot: a later change to the tables does not reach the blocks. The sort by item
// code within a document also sets the NUM_ITEM sequence in C170.
void TGeracaoSpedContribuicoes::CarregarItens()
{
    m_itens.clear();
    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT C.CODIGO AS DOC, C.FK_EMPRESA AS EMP, C.IND_OPER, C.COD_SIT, C.COD_MOD, C.SER, "
                                              "I.*, U.UNIDADE AS UNIDADE_TXT FROM SPED_C170 I JOIN SPED_C100 C ON C.CODIGO = "
                                              "I.FK_C100 LEFT JOIN SPED_UNIDADE U ON U.CODIGO = I.FK_UNIDADE WHERE C.FK_SPED = ? "
                                              "ORDER BY C.IND_OPER, C.NUM_DOC, C.CODIGO, I.CODIGO"),
                               {m_sped.CodSped});
    // Column positions are looked up once, not on each row. The document's key and establishment
    // have the aliases DOC and EMP because I.* brings in a CODIGO and an FK_EMPRESA of its own.
    const QSqlRecord r = q.record();
    auto c = [&r](const char* n) { return r.indexOf(QString::fromLatin1(n)); };
    const int iDoc = c("DOC"), iEmp = c("EMP"), iOper = c("IND_OPER"), iSit = c("COD_SIT"), iMod = c("COD_MOD"), iSer = c("SER"),
              iProd = c("FK_PRODUTO"), iDesc = c("DESCRICAO"), iUn = c("UNIDADE_TXT"), iCfop = c("CFOP"), iCstI = c("CST_ICMS"),
              iCstIpi = c("CST_IPI"), iCstP = c("CST_PIS"), iCstC = c("CST_COFINS"), iNatP = c("NAT_REC_PIS"),
              iNatC = c("NAT_REC_COFINS"), iQtd = c("QTD"), iVlItem = c("VL_ITEM"), iVlDesc = c("VL_DESC"), iOpr = c("VL_OPR"),
              iBcI = c("VL_BC_ICMS"), iAlI = c("ALIQ_ICM"), iVlI = c("VL_ICMS"), iBcSt = c("VL_BC_ICMS_ST"), iAlSt = c("ALIQ_ST"),
              iVlSt = c("VL_ICMS_ST"), iBcIpi = c("VL_BC_IPI"), iAlIpi = c("ALIQ_IPI"), iVlIpi = c("VL_IPI"),
              iBcP = c("VL_BC_PIS"), iAlP = c("ALIQ_PIS_PERC"), iVlP = c("VL_PIS"), iBcC = c("VL_BC_COFINS"),
              iAlC = c("ALIQ_COFINS_PERC"), iVlC = c("VL_COFINS");
    while (q.next()) {
        TItem i;
        i.doc = q.value(iDoc).toInt();
        i.empresa = q.value(iEmp).toInt();
        i.produto = q.value(iProd).toInt();
        i.indOper = Texto(q, iOper);
        i.codSit = Texto(q, iSit);
        i.codMod = Texto(q, iMod);
        i.ser = Texto(q, iSer);
        i.descricao = Texto(q, iDesc);
        i.unidade = Texto(q, iUn);
        i.cfop = Texto(q, iCfop);
        i.cstIcms = Texto(q, iCstI);
        i.cstIpi = Texto(q, iCstIpi);
        i.cstPis = Texto(q, iCstP);
        i.cstCofins = Texto(q, iCstC);
        i.natPis = Texto(q, iNatP);
        i.natCofins = Texto(q, iNatC);
        i.qtd = Valor(q, iQtd);
        i.vlItem = Valor(q, iVlItem);
        i.vlDesc = Valor(q, iVlDesc);
        i.vlOpr = Valor(q, iOpr);
        i.bcIcms = Valor(q, iBcI);
        i.aliqIcms = Valor(q, iAlI);
        i.vlIcms = Valor(q, iVlI);
        i.bcSt = Valor(q, iBcSt);
        i.aliqSt = Valor(q, iAlSt);
        i.vlSt = Valor(q, iVlSt);
        i.bcIpi = Valor(q, iBcIpi);
        i.aliqIpi = Valor(q, iAlIpi);
        i.vlIpi = Valor(q, iVlIpi);
        i.bcPis = Valor(q, iBcP);
        i.aliqPis = Valor(q, iAlP);
        i.vlPis = Valor(q, iVlP);
        i.bcCofins = Valor(q, iBcC);
        i.aliqCofins = Valor(q, iAlC);
        i.vlCofins = Valor(q, iVlC);
        m_itens.push_back(std::move(i));
    }
}

// The stored value, unchecked. ItemCumulativo reads "2" as cumulative and "3" as both regimes, and
// GeraApuracao leaves out the cumulative half for "1" and the non-cumulative half for "2".
QString TGeracaoSpedContribuicoes::CodIncTrib() const
{
    return Coluna(m_config, "COD_INC_TRIB");
}

// Sends revenue to block F and register 1900 instead of block C. Those blocks and register 0900
// must ask this same question; with different tests the revenue could appear twice or not at all.
bool TGeracaoSpedContribuicoes::Cumulativo() const
{
    return TSpedConfig::EhRegimeCumulativo(m_config);
}

// Opens the way to credits: GeraApuracao calls GeraCreditos only when this holds.
bool TGeracaoSpedContribuicoes::NaoCumulativo() const
{
    return TSpedConfig::EhRegimeNaoCumulativo(m_config);
}

// ---------------------------------------------------------------------------------------------
// Block 0

void TGeracaoSpedContribuicoes::GeraBloco0()
{
    const QSqlRecord& e = m_empresa;
    const QString ativ = Coluna(m_config, "IND_ATIV").toUpper();
    // The stored letter is compared in upper case, so "p" works like "P". An empty or different
    // value falls to "0".
    const QString indAtiv = ativ == QLatin1String("P")   ? QStringLiteral("1")
                            : ativ == QLatin1String("C") ? QStringLiteral("2")
                            : ativ == QLatin1String("O") ? QStringLiteral("9")
                                                         : QStringLiteral("0");
    // The layout version follows the period's first day, not the day the file is generated. The
    // earlier receipt is written only for a replacement, even if the option still holds a number.
    m_escritor.Novo(QStringLiteral("0000"))
        .Campo("COD_VER", CodigoVersao(Opcoes.DtIni))
        .Campo("TIPO_ESCRIT", Opcoes.Substituto ? "1" : "0")
        .Campo("NUM_REC_ANTERIOR", Opcoes.Substituto ? Opcoes.Recibo.trimmed() : QString())
        .Campo("DT_INI", Opcoes.DtIni)
        .Campo("DT_FIN", Opcoes.DtFim)
        .Campo("NOME", Coluna(e, "RAZAO"))
        .Campo("CNPJ", Digitos(Coluna(e, "CNPJ")))
        .Campo("UF", Coluna(e, "UF"))
        .Campo("COD_MUN", Coluna(e, "ID_CIDADE"))
        .Campo("IND_NAT_PJ", "00")
        .Campo("IND_ATIV", indAtiv);
    m_escritor.Novo(QStringLiteral("0001"));

    const QSqlRecord& c = m_contador;
    // The accountant's CNPJ column may hold either document, so the number of digits decides: 11
    // go to the CPF field, 14 to the CNPJ field. With any other length the CNPJ field stays empty
    // and the CPF comes from its own column.
    const QString cnpjContador = Digitos(Coluna(c, "CNPJ"));
    m_escritor.Novo(QStringLiteral("0100"))
        .Campo("NOME", Coluna(c, "NOME"))
        .Campo("CPF", cnpjContador.size() == 11 ? cnpjContador : Digitos(Coluna(c, "CPF")))
        .Campo("CRC", Coluna(c, "CRC"))
        .Campo("CNPJ", cnpjContador.size() == 14 ? cnpjContador : QString())
        .Campo("CEP", Digitos(Coluna(c, "CEP")))
        .Campo("END", Coluna(c, "ENDERECO"))
        .Campo("NUM", Coluna(c, "NUMERO"))
        .Campo("COMPL", Coluna(c, "COMPLEMENTO"))
        .Campo("BAIRRO", Coluna(c, "BAIRRO"))
        .Campo("FONE", Digitos(Coluna(c, "FONE")))
        .Campo("FAX", Digitos(Coluna(c, "FAX")))
        .Campo("EMAIL", Coluna(c, "EMAIL"))
        .Campo("COD_MUN", Coluna(c, "COD_MUN"));

    const QString inc = CodIncTrib();
    const QString apro = Coluna(m_config, "IND_APRO_CRED");
    const QString cum = Coluna(m_config, "IND_REG_CUM");
    // A value outside the ones listed is replaced by "1", so an incomplete SPED_CONFIG row still
    // gives a filled register.
    m_escritor.Novo(QStringLiteral("0110"))
        .Campo("COD_INC_TRIB", Em(inc, {"1", "2", "3"}) ? inc : QStringLiteral("1"))
        .Campo("IND_APRO_CRED", Em(apro, {"1", "2"}) ? apro : QStringLiteral("1"))
        .Campo("COD_TIPO_CONT", Coluna(m_config, "COD_TIPO_CONT") == QLatin1String("2") ? "2" : "1")
        .Campo("IND_REG_CUM", Em(cum, {"1", "2", "9"}) ? cum : QStringLiteral("1"));

    GerarRegistros0140();
    // A file without movement keeps the opening registers and the establishments but has no
    // account, because the registers that refer to it are not written either.
    if (Opcoes.SemMovimento) return;

    // The single account of the file. C170, C175, M400, M410 and their COFINS counterparts write
    // "01" in COD_CTA, so its code has to change in all of them together.
    m_escritor.Novo(QStringLiteral("0500"))
        .Campo("DT_ALT", Opcoes.DtIni)
        .Campo("COD_NAT_CC", "01")
        .Campo("IND_CTA", "S")
        .Campo("NIVEL", "0")
        .Campo("COD_CTA", "01")
        .Campo("NOME_CTA", Coluna(e, "RAZAO"))
        .Campo("COD_CTA_REF", "0")
        .Campo("CNPJ_EST", Digitos(Coluna(e, "CNPJ")));
}

// Writes each establishment and, below it, its participants, units and products. The children are
// attached to their own 0140, so a participant or product used by two establishments appears under
// both.
void TGeracaoSpedContribuicoes::GerarRegistros0140()
{
    QSqlDatabase db = m_dados.Conexao();
    const int sped = m_sped.CodSped;
    // Unit descriptions of the registry.
    QHash<QString, QString> descricoes;
    {
        QSqlQuery q = ConsultaSped(db, QStringLiteral("SELECT CODIGO, DESCRICAO FROM UNIDADE"));
        while (q.next()) descricoes.insert(Texto(q, 0), Texto(q, 1));
    }
    for (int emp : m_estabelecimentos) {
        // An establishment whose EMPRESA row was not found has no name or CNPJ to write, so it
        // gets no 0140 and no children.
        if (!m_empresas.contains(emp)) continue;
        const QSqlRecord& e = m_empresas.value(emp);
        TRegistroEFD& r0140 = m_escritor.Novo(QStringLiteral("0140"))
                                  .Campo("COD_EST", QString::number(emp))
                                  .Campo("NOME", Coluna(e, "RAZAO"))
                                  .Campo("CNPJ", Digitos(Coluna(e, "CNPJ")))
                                  .Campo("UF", Coluna(e, "UF"))
                                  .Campo("IE", Digitos(Coluna(e, "IE")))
                                  .Campo("COD_MUN", Coluna(e, "ID_CIDADE"))
                                  .Campo("IM", Coluna(e, "IM"));
        if (Opcoes.SemMovimento) continue;
        // The establishment's participants, units and items, each once under its 0140.
        QSet<QString> vistos;
        QSqlQuery p = ConsultaSped(db,
                                   QStringLiteral("SELECT COD_PART, NOME, CNPJ, CPF, IE, COD_MUN, ENDERECO, NUMERO, COMPLEMENTO, "
                                                  "BAIRRO FROM SPED_PARTICIPANTES WHERE FK_SPED = ? AND FK_EMPRESA = ? ORDER BY CODIGO"),
                                   {sped, emp});
        while (p.next()) {
            const QString cod = Texto(p, 0);
            // Rows come in the order they were staged, so the first one wins when a participant is
            // repeated. A row without a code is dropped, as nothing could refer to it.
            if (cod.isEmpty() || vistos.contains(cod)) continue;
            vistos.insert(cod);
            m_escritor.Novo(QStringLiteral("0150"), r0140)
                .Campo("COD_PART", cod)
                .Campo("NOME", Texto(p, 1))
                .Campo("COD_PAIS", "1058")
                .Campo("CNPJ", Digitos(Texto(p, 2)))
                .Campo("CPF", Digitos(Texto(p, 3)))
                .Campo("IE", Digitos(Texto(p, 4)))
                .Campo("COD_MUN", Texto(p, 5))
                .Campo("END", Texto(p, 6))
                .Campo("NUM", Texto(p, 7))
                .Campo("COMPL", Texto(p, 8))
                .Campo("BAIRRO", Texto(p, 9));
        }
        // Units: those the establishment's items moved in and those of its products.
        QMap<QString, QString> unidades;
        {
            QSqlQuery u = ConsultaSped(db, QStringLiteral("SELECT UNIDADE FROM SPED_UNIDADE WHERE FK_SPED = ? AND FK_EMPRESA = ?"),
                                       {sped, emp});
            while (u.next())
                if (!Texto(u, 0).isEmpty()) unidades.insert(Texto(u, 0), QString());
        }
        // Products are held here instead of being written as they are read: reading them may add
        // units, and the 0190 registers are written before the 0200 ones that name those units.
        struct TProduto
        {
            int codigo;
            QString descricao, barra, unidade, tipo, ncm;
        };
        std::vector<TProduto> produtos;
        QSet<int> produtosVistos;
        {
            QSqlQuery q = ConsultaSped(db,
                                       QStringLiteral("SELECT S.FK_PRODUTO, S.DESCRICAO, S.COD_BARRA, P.UNIDADE, S.TIPO_ITEM, S.COD_NCM, "
                                                      "P.CODIGO FROM SPED_PRODUTOS S LEFT JOIN PRODUTO P ON P.CODIGO = S.FK_PRODUTO "
                                                      "WHERE S.FK_SPED = ? AND S.FK_EMPRESA = ? ORDER BY S.FK_PRODUTO, S.CODIGO"),
                                       {sped, emp});
            while (q.next()) {
                const int cod = q.value(0).toInt();
                // With the query sorted by product and then by staging key, the first staged row
                // supplies the description, barcode and other data of a repeated product.
                if (produtosVistos.contains(cod)) continue;
                produtosVistos.insert(cod);
                // Column 6 is the key from PRODUTO: NULL means the LEFT JOIN found no such
                // product. A missing product and a product without a unit both end up as "UN".
                QString un = q.value(6).isNull() ? QStringLiteral("UN") : Texto(q, 3);
                if (un.isEmpty()) un = QStringLiteral("UN");
                // Adding the unit here guarantees that the UNID_INV of each 0200 has its 0190,
                // even if no item moved in that unit. The map keeps it once.
                unidades.insert(un, QString());
                produtos.push_back({cod, Texto(q, 1), Texto(q, 2), un, Texto(q, 4).left(2), Texto(q, 5)});
            }
        }
        // Only the keys matter; the map serves to sort them and remove duplicates. A unit the
        // registry does not describe is described by its own code, so DESCR is not blank.
        for (auto it = unidades.cbegin(); it != unidades.cend(); ++it) {
            const QString d = descricoes.value(it.key());
            m_escritor.Novo(QStringLiteral("0190"), r0140).Campo("UNID", it.key()).Campo("DESCR", d.isEmpty() ? it.key() : d);
        }
        static const QStringList kTipos = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                           QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
                                           QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("99")};
        // TIPO_ITEM was cut to its first two characters when read; one that is still not in the
        // list is written as "00".
        for (const TProduto& pr : produtos)
            m_escritor.Novo(QStringLiteral("0200"), r0140)
                .Campo("COD_ITEM", QString::number(pr.codigo))
                .Campo("DESCR_ITEM", pr.descricao)
                .Campo("COD_BARRA", pr.barra)
                .Campo("UNID_INV", pr.unidade)
                .Campo("TIPO_ITEM", kTipos.contains(pr.tipo) ? pr.tipo : QStringLiteral("00"))
                .Campo("COD_NCM", pr.ncm);
    }
}

// ---------------------------------------------------------------------------------------------
// Block C

void TGeracaoSpedContribuicoes::GeraBlocoC()
{
    // C001 "1" from the writer: a file without movement or a cumulative company (its revenue goes
    // to block F).
    if (Opcoes.SemMovimento || Cumulativo()) return;
    QSqlDatabase db = m_dados.Conexao();
    QHash<int, std::vector<const TItem*>> porDoc;
    // The index holds pointers into m_itens, so that list must not be changed while block C is
    // being generated.
    for (const TItem& i : m_itens) porDoc[i.doc].push_back(&i);
    for (int emp : m_estabelecimentos) {
        if (!m_empresas.contains(emp)) continue;
        // Stays null until the first accepted document, so an establishment without any writes no
        // C010, unlike F010, which is written even without revenue.
        TRegistroEFD* c010 = nullptr;
        QSqlQuery q = ConsultaSped(db,
                                   QStringLiteral("SELECT * FROM SPED_C100 WHERE FK_SPED = ? AND FK_EMPRESA = ? ORDER BY IND_OPER, "
                                                  "NUM_DOC, CODIGO"),
                                   {m_sped.CodSped, emp});
        const QSqlRecord r = q.record();
        auto c = [&r](const char* n) { return r.indexOf(QString::fromLatin1(n)); };
        while (q.next()) {
            const QString mod = Texto(q, c("COD_MOD"));
            // Stricter than EhModeloBlocoC: models such as "21" or "99" may be staged but do not
            // enter this block.
            if (!Em(mod, {"01", "1B", "04", "55", "65"})) continue;
            const int doc = q.value(c("CODIGO")).toInt();
            const std::vector<const TItem*> itens = porDoc.value(doc);
            std::vector<const TItem*> validos;
            // Only the CFOP is tested here, not the direction or the situation, since block C
            // lists entries as well as outputs.
            for (const TItem* i : itens)
                if (CfopValido(i->cfop)) validos.push_back(i);
            QString sit = Texto(q, c("COD_SIT"));
            static const QStringList kSits = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                              QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
                                              QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
            // Comes before the test below, so an unknown situation is treated as a regular
            // document and needs values and items.
            if (!kSits.contains(sit)) sit = QStringLiteral("00");
            // Documents in these two situations are identified by model, series, number and key,
            // and have no participant, dates, amounts or items. This is also why they are accepted
            // without a valid item.
            const bool semValores = sit == QLatin1String("02") || sit == QLatin1String("04");
            if (validos.empty() && !semValores) {
                // A document none of whose items the file takes would stand without items.
                const QString linha = QStringLiteral("Documento %1 modelo %2 série %3 fora do bloco C: nenhum item com CFOP válido")
                                          .arg(Texto(q, c("NUM_DOC")), mod, Texto(q, c("SER")));
                m_semItens << linha;
                RegistrarPasso(linha);
                continue;
            }
            // The parent is created on the first document that passed the tests above and is then
            // reused for the rest of the establishment.
            if (!c010)
                c010 = &m_escritor.Novo(QStringLiteral("C010"))
                            .Campo("CNPJ", Digitos(Coluna(m_empresas.value(emp), "CNPJ")))
                            .Campo("IND_ESCRI", "2");
            QString ser = Texto(q, c("SER"));
            const QString chave = Texto(q, c("CHV_NFE"));
            // The 44-digit access key holds the series in its 23rd to 25th digits, after state,
            // year and month, CNPJ and model. It takes precedence over the stored series, so the
            // two fields cannot disagree; the conversion to a number drops leading zeros, "001"
            // becoming "1".
            if (chave.size() == 44 && (mod == QLatin1String("55") || mod == QLatin1String("65")))
                ser = QString::number(chave.mid(22, 3).toInt());
            const bool nfce = mod == QLatin1String("65");
            TRegistroEFD& c100 = m_escritor.Novo(QStringLiteral("C100"), *c010);
            // An NFC-e is always written with IND_EMIT "0" and without a participant, whatever the
            // staged header says.
            c100.Campo("IND_OPER", Texto(q, c("IND_OPER")) == QLatin1String("1") ? "1" : "0")
                .Campo("IND_EMIT", !nfce && Texto(q, c("IND_EMIT")) == QLatin1String("1") ? "1" : "0")
                .Campo("COD_PART", nfce || semValores || q.value(c("FK_PARTICIPANTES")).isNull()
                                       ? QString()
                                       : QString::number(q.value(c("FK_PARTICIPANTES")).toLongLong()))
                .Campo("COD_MOD", mod)
                .Campo("COD_SIT", sit)
                .Campo("SER", ser)
                .Campo("NUM_DOC", Texto(q, c("NUM_DOC")))
                .Campo("CHV_NFE", chave);
            // Ends a header of the kind without values before any date or amount is added.
            if (semValores) continue;
            // The goods value goes out with the discount added back: 90.00 stored with a discount
            // of 10.00 is written as 100.00, with the 10.00 in VL_DESC.
            c100.Campo("DT_DOC", q.value(c("DT_DOC")).toDate())
                .Campo("DT_E_S", q.value(c("DT_E_S")).toDate())
                .Campo("VL_DOC", Valor(q, c("VL_DOC")))
                .Campo("IND_PGTO", "2")
                .Campo("VL_DESC", Valor(q, c("VL_DESC")))
                .Campo("VL_ABAT_NT", Valor(q, c("VL_ABAT_NT")))
                .Campo("VL_MERC", Valor(q, c("VL_MERC")) + Valor(q, c("VL_DESC")))
                .Campo("IND_FRT", "9")
                .Campo("VL_FRT", Valor(q, c("VL_FRETE")))
                .Campo("VL_SEG", Valor(q, c("VL_SEGURO")))
                .Campo("VL_OUT_DA", Valor(q, c("VL_OUT_DA")))
                .Campo("VL_BC_ICMS", Valor(q, c("VL_BC_ICMS")))
                .Campo("VL_ICMS", Valor(q, c("VL_ICMS")))
                .Campo("VL_BC_ICMS_ST", Valor(q, c("VL_BC_ICMS_ST")))
                .Campo("VL_ICMS_ST", Valor(q, c("VL_ICMS_ST")))
                .Campo("VL_IPI", Valor(q, c("VL_IPI")))
                .Campo("VL_PIS", Valor(q, c("VL_PIS")))
                .Campo("VL_COFINS", Valor(q, c("VL_COFINS")))
                .Campo("VL_PIS_ST", Valor(q, c("VL_PIS_ST")))
                .Campo("VL_COFINS_ST", Valor(q, c("VL_COFINS_ST")));
            // The model decides the detail: an NFC-e gets grouped C175 registers, and the other
            // models get one C170 per valid item, numbered from 1. Skipped items leave no gap
            // because the count runs over validos.
            if (!nfce) {
                int n = 0;
                for (const TItem* i : validos) {
                    const QString cst = CstOu49(i->cstPis);
                    // Without a rate there is no contribution, so base, rate and value go out as
                    // zero together, even if the item was staged with a base. PIS and COFINS are
                    // decided separately.
                    const bool pis = i->aliqPis.raw() > 0, cof = i->aliqCofins.raw() > 0;
                    m_escritor.Novo(QStringLiteral("C170"), c100)
                        .Campo("NUM_ITEM", ++n)
                        .Campo("COD_ITEM", QString::number(i->produto))
                        .Campo("DESCR_COMPL", i->descricao)
                        .Campo("QTD", i->qtd)
                        .Campo("UNID", i->unidade)
                        .Campo("VL_ITEM", i->vlItem)
                        .Campo("VL_DESC", i->vlDesc)
                        .Campo("IND_MOV", "1")
                        .Campo("CST_ICMS", EhCstIcms(i->cstIcms) ? i->cstIcms : QString())
                        .Campo("CFOP", i->cfop)
                        .Campo("VL_BC_ICMS", i->bcIcms)
                        .Campo("ALIQ_ICMS", i->aliqIcms)
                        .Campo("VL_ICMS", i->vlIcms)
                        .Campo("VL_BC_ICMS_ST", i->bcSt)
                        .Campo("ALIQ_ST", i->aliqSt)
                        .Campo("VL_ICMS_ST", i->vlSt)
                        .Campo("CST_IPI", EhCstIpi(i->cstIpi) ? i->cstIpi : QString())
                        .Campo("VL_BC_IPI", i->bcIpi)
                        .Campo("ALIQ_IPI", i->aliqIpi)
                        .Campo("VL_IPI", i->vlIpi)
                        .Campo("CST_PIS", cst)
                        .Campo("VL_BC_PIS", pis ? i->bcPis : Currency())
                        .Campo("ALIQ_PIS", pis ? i->aliqPis : Currency())
                        .Campo("VL_PIS", pis ? i->vlPis : Currency())
                        .Campo("CST_COFINS", cst)
                        .Campo("VL_BC_COFINS", cof ? i->bcCofins : Currency())
                        .Campo("ALIQ_COFINS", cof ? i->aliqCofins : Currency())
                        .Campo("VL_COFINS", cof ? i->vlCofins : Currency())
                        .Campo("COD_CTA", "01");
                }
                continue;
            }
            // NFC-e: items grouped by CFOP and PIS code.
            struct TGrupo
            {
                Currency opr, desc, bcPis, vlPis, bcCof, vlCof, aliqPis, aliqCof;
            };
            // The code is normalised before it becomes part of the key, so items with blank or
            // unknown codes are added to the "49" group instead of producing repeated registers.
            std::map<std::pair<QString, QString>, TGrupo> grupos;
            for (const TItem* i : validos) {
                TGrupo& g = grupos[{i->cfop, CstOu49(i->cstPis)}];
                g.opr += i->vlOpr;
                g.desc += i->vlDesc;
                g.bcPis += i->bcPis;
                g.vlPis += i->vlPis;
                g.bcCof += i->bcCofins;
                g.vlCof += i->vlCofins;
                // The register has room for one rate, so the group shows the highest among its
                // items; an item without a rate does not pull it down to zero. The base and the
                // contribution are sums of the item values.
                g.aliqPis = std::max(g.aliqPis, i->aliqPis);
                g.aliqCof = std::max(g.aliqCof, i->aliqCofins);
            }
            for (const auto& [k, g] : grupos) {
                // A group whose operation value is zero or negative has no revenue to show and is
                // left out.
                if (g.opr.raw() <= 0) continue;
                m_escritor.Novo(QStringLiteral("C175"), c100)
                    .Campo("CFOP", k.first)
                    .Campo("VL_OPR", g.opr)
                    .Campo("VL_DESC", g.desc)
                    .Campo("CST_PIS", k.second)
                    .Campo("VL_BC_PIS", g.bcPis)
                    .Campo("ALIQ_PIS", g.aliqPis)
                    .Campo("VL_PIS", g.vlPis)
                    .Campo("CST_COFINS", k.second)
                    .Campo("VL_BC_COFINS", g.bcCof)
                    .Campo("ALIQ_COFINS", g.aliqCof)
                    .Campo("VL_COFINS", g.vlCof)
                    .Campo("COD_CTA", "01");
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Block F

void TGeracaoSpedContribuicoes::GeraBlocoF()
{
    if (Opcoes.SemMovimento || !Cumulativo()) return; // F001 "1" from the writer
    // Cash basis writes F500 with VL_REC_CAIXA, otherwise F550 with VL_REC_COMP; the other fields
    // have the same names in both.
    const bool caixa = TSpedConfig::EhRegimeCaixa(m_config);
    for (int emp : m_estabelecimentos) {
        if (!m_empresas.contains(emp)) continue;
        struct TGrupo
        {
            Currency opr, desc, bcPis, aliqPis, bcCof, aliqCof;
        };
        // (CFOP, CST_PIS, CST_COFINS) in the order the register is written.
        std::map<std::tuple<QString, QString, QString>, TGrupo> grupos;
        for (const TItem& i : m_itens) {
            if (i.empresa != emp || !Receita(i)) continue;
            // Revenue items are added up by the codes as stored; CstOu49 is applied only on
            // writing, after an empty COFINS code has been recognised.
            TGrupo& g = grupos[{i.cfop, i.cstPis, i.cstCofins}];
            g.opr += i.vlOpr;
            g.desc += i.vlDesc;
            g.bcPis += i.bcPis;
            g.bcCof += i.bcCofins;
            g.aliqPis = std::max(g.aliqPis, i.aliqPis);
            g.aliqCof = std::max(g.aliqCof, i.aliqCofins);
        }
        TRegistroEFD& f010 = m_escritor.Novo(QStringLiteral("F010")).Campo("CNPJ", Digitos(Coluna(m_empresas.value(emp), "CNPJ")));
        for (const auto& [k, g] : grupos) {
            const QString cstPis = CstOu49(std::get<1>(k));
            // An empty COFINS code takes the PIS code already normalised, so an item coded only
            // for PIS does not fall to "49" for COFINS.
            const QString cstCof = std::get<2>(k).isEmpty() ? cstPis : CstOu49(std::get<2>(k));
            // The contribution is worked out again on the group's base instead of adding up the
            // items, so that base, rate and value agree within the register. Three items of 10.10
            // at 0.65 round to 0.07 each, 0.21 in all, while the group's 30.30 gives 0.20.
            m_escritor.Novo(caixa ? QStringLiteral("F500") : QStringLiteral("F550"), f010)
                .Campo(caixa ? "VL_REC_CAIXA" : "VL_REC_COMP", g.opr)
                .Campo("CST_PIS", cstPis)
                .Campo("VL_DESC_PIS", g.desc)
                .Campo("VL_BC_PIS", g.bcPis)
                .Campo("ALIQ_PIS", g.aliqPis)
                .Campo("VL_PIS", Aplicar(g.bcPis, g.aliqPis))
                .Campo("CST_COFINS", cstCof)
                .Campo("VL_DESC_COFINS", g.desc)
                .Campo("VL_BC_COFINS", g.bcCof)
                .Campo("ALIQ_COFINS", g.aliqCof)
                .Campo("VL_COFINS", Aplicar(g.bcCof, g.aliqCof))
                .Campo("CFOP", CfopValido(std::get<0>(k)) ? std::get<0>(k) : QString());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Block M

bool TGeracaoSpedContribuicoes::ItemCumulativo(const TItem& i) const
{
    // "2" makes each item cumulative, and a value other than "3" makes none so. With "3" the
    // item's PIS rate decides: using the default rates, 0.65 is cumulative and 1.65 is not. An
    // item with a zero rate stays in the non-cumulative half. The COFINS calculation uses this
    // same PIS test, so both taxes split the revenue alike.
    const QString inc = CodIncTrib();
    if (inc == QLatin1String("2")) return true;
    if (inc != QLatin1String("3")) return false;
    // Both regimes: a revenue taxed at the cumulative rate belongs to the cumulative half.
    return i.aliqPis.raw() != 0 && i.aliqPis == m_aliq.AliqPisCumulativo;
}

// The calls follow the register numbers: PIS from M100 to M410, then COFINS from M500 to M810.
// GeraApuracao writes the credits itself, ahead of its own totals.
void TGeracaoSpedContribuicoes::GeraBlocoM()
{
    if (Opcoes.SemMovimento) return; // M001 "1" from the writer
    m_escritor.Novo(QStringLiteral("M001"));
    GeraApuracao(true);
    GeraSemContribuicao(true);
    GeraApuracao(false);
    GeraSemContribuicao(false);
}

// Writes the PIS credits with no ceiling, so each one counts as fully used. GeraApuracao already
// calls GeraCreditos with a limit; using both in one run would repeat the M100 registers and
// double FTotalCredPis.
void TGeracaoSpedContribuicoes::GeraCreditosPis()
{
    GeraCreditos(true, Currency::max());
}

void TGeracaoSpedContribuicoes::GeraCreditosCofins()
{
    GeraCreditos(false, Currency::max());
}

// Calculates one tax, PIS or COFINS: groups the taxed revenue, obtains the contribution of each
// half, offsets the credits and writes the totals followed by one detail register per group.
void TGeracaoSpedContribuicoes::GeraApuracao(bool pis)
{
    const QString inc = CodIncTrib();
    // Taxed revenue by (cumulative half, rate), valid documents only: a cancelled or denied
    // document has no revenue in block C or F either.
    struct TGrupo
    {
        Currency opr, base;
    };
    // false sorts before true, so the non-cumulative groups come first, and within each half the
    // rates ascend. The detail registers follow this order.
    std::map<std::pair<bool, Currency>, TGrupo> grupos;
    for (const TItem& i : m_itens) {
        // The PIS code decides for both taxes, so the COFINS calculation covers the same items as
        // the PIS one; only rate and base change.
        if (!Receita(i) || i.cstPis.isEmpty() || !CstTributado(i.cstPis))
            continue;
        TGrupo& g = grupos[{ItemCumulativo(i), pis ? i.aliqPis : i.aliqCofins}];
        g.opr += i.vlOpr;
        g.base += pis ? i.bcPis : i.bcCofins;
    }
    Currency nc, cum;
    // Each group is rounded before it is added, with the same formula used for the detail
    // registers below, so the contributions of the M210/M610 registers add up to these totals to
    // the cent.
    for (const auto& [k, g] : grupos) (k.first ? cum : nc) += Aplicar(g.base, k.second);
    const Currency total = nc + cum;

    // Credits only in the non-cumulative regime, used up to the non-cumulative contribution.
    Currency usado;
    if (NaoCumulativo()) {
        // Called before the totals register is created, so the credit registers precede it. It
        // raises the credit total read on the next line, which is why that total must start the
        // run at zero.
        GeraCreditos(pis, nc);
        // Credits never exceed the contribution: with 100.00 due and 120.00 in credits, 100.00 is
        // used and the remaining 20.00 shows as a balance in the credit registers.
        usado = std::min(pis ? FTotalCredPis : FTotalCredCofins, nc);
    }
    const QString reg = pis ? QStringLiteral("M200") : QStringLiteral("M600");
    TRegistroEFD& m200 = m_escritor.Novo(reg);
    const Currency zero;
    // Each amount starts at zero, so a half that does not apply, or a deduction not calculated
    // here, is written as zero and not left blank. The calls further down supply the calculated
    // amounts.
    for (const char* f : {"VL_TOT_CONT_NC_PER", "VL_TOT_CRED_DESC", "VL_TOT_CRED_DESC_ANT", "VL_TOT_CONT_NC_DEV", "VL_RET_NC",
                          "VL_OUT_DED_NC", "VL_CONT_NC_REC", "VL_TOT_CONT_CUM_PER", "VL_RET_CUM", "VL_OUT_DED_CUM",
                          "VL_CONT_CUM_REC", "VL_TOT_CONT_REC"})
        m200.Campo(f, zero);
    const QString filho = pis ? QStringLiteral("M205") : QStringLiteral("M605");
    Currency aRecolher;
    if (inc != QLatin1String("2")) {
        // Cannot be negative, since usado is at most nc.
        const Currency devido = nc - usado;
        m200.Campo("VL_TOT_CONT_NC_PER", nc)
            .Campo("VL_TOT_CRED_DESC", usado)
            .Campo("VL_TOT_CONT_NC_DEV", devido)
            .Campo("VL_CONT_NC_REC", devido);
        aRecolher += devido;
        // Nothing to pay, no child register. NUM_CAMPO points to the parent's field being
        // detailed: counting the register name as 01 in the list above, 08 is VL_CONT_NC_REC, and
        // 12, used for the other half, is VL_CONT_CUM_REC.
        if (devido.raw() > 0)
            m_escritor.Novo(filho, m200)
                .Campo("NUM_CAMPO", "08")
                .Campo("COD_REC", pis ? "810902" : "585602")
                .Campo("VL_DEBITO", devido);
    }
    if (inc != QLatin1String("1")) {
        m200.Campo("VL_TOT_CONT_CUM_PER", cum).Campo("VL_CONT_CUM_REC", cum);
        aRecolher += cum;
        if (cum.raw() > 0)
            m_escritor.Novo(filho, m200)
                .Campo("NUM_CAMPO", "12")
                .Campo("COD_REC", pis ? "691201" : "217201")
                .Campo("VL_DEBITO", cum);
    }
    // What is paid: the non-cumulative half after its credits and the cumulative half.
    m200.Campo("VL_TOT_CONT_REC", aRecolher);
    (void)total;

    const QString det = pis ? QStringLiteral("M210") : QStringLiteral("M610");
    // One register for each rate within each half; COD_CONT tells the halves apart. No adjustments
    // are made here, so the adjusted base equals the base and the contribution for the period
    // equals the one calculated.
    for (const auto& [k, g] : grupos) {
        const Currency apurado = Aplicar(g.base, k.second);
        TRegistroEFD& r = m_escritor.Novo(det, m200);
        r.Campo("COD_CONT", k.first ? "51" : "01")
            .Campo("VL_REC_BRT", g.opr)
            .Campo("VL_BC_CONT", g.base)
            .Campo(pis ? "VL_AJUS_ACRES_BC_PIS" : "VL_AJUS_ACRES_BC_COFINS", zero)
            .Campo(pis ? "VL_AJUS_REDUC_BC_PIS" : "VL_AJUS_REDUC_BC_COFINS", zero)
            .Campo("VL_BC_CONT_AJUS", g.base)
            .Campo(pis ? "ALIQ_PIS" : "ALIQ_COFINS", k.second)
            .Campo("VL_CONT_APUR", apurado)
            .Campo("VL_AJUS_ACRES", zero)
            .Campo("VL_AJUS_REDUC", zero)
            .Campo("VL_CONT_PER", apurado);
    }
}

// Writes the credits of one tax and adds them to its running total. limite is the contribution
// they may be offset against: it splits each credit into a used part and a balance but does not
// reduce the total.
void TGeracaoSpedContribuicoes::GeraCreditos(bool pis, Currency limite)
{
    // Purchases of valid entry documents with a credit code, by rate and, under it, by code.
    struct TGrupo
    {
        Currency base, credito;
    };
    // Sorted by rate, which is also the order in which the limit is consumed: credits at the
    // lowest rate are used first.
    std::map<Currency, std::map<QString, TGrupo>> porAliquota;
    for (int emp : m_estabelecimentos)
        for (const TItem& i : m_itens) {
            if (i.empresa != emp || i.indOper != QLatin1String("0") || !DocumentoValido(i.codSit) || !CfopValido(i.cfop)) continue;
            // Each tax is judged by its own code and rate, so an entry may give a PIS credit and
            // no COFINS credit.
            const QString cst = pis ? i.cstPis : i.cstCofins;
            const Currency aliq = pis ? i.aliqPis : i.aliqCofins;
            if (!CstCredito(cst) || aliq.raw() <= 0) continue;
            TGrupo& g = porAliquota[aliq][cst];
            g.base += pis ? i.bcPis : i.bcCofins;
            // The credit is the sum of the item values as staged, not a new calculation on the
            // base.
            g.credito += pis ? i.vlPis : i.vlCofins;
        }
    // A reference to the member, not a copy: the additions below are what GeraApuracao reads after
    // the call.
    Currency& total = pis ? FTotalCredPis : FTotalCredCofins;
    Currency saldoLimite = limite;
    const Currency zero;
    for (const auto& [aliq, porCst] : porAliquota) {
        Currency base, credito;
        for (const auto& [cst, g] : porCst) {
            base += g.base;
            credito += g.credito;
        }
        if (credito.raw() <= 0) continue;
        // The full credit goes into the total, even the part that will not be used; the caller
        // limits it to the contribution.
        total += credito;
        // A credit above what is left of the contribution is used in part; the rest is carried.
        const Currency usado = std::min(credito, std::max(saldoLimite, zero));
        // With a limit of 100.00 and credits of 30.00 at 0.65 and 90.00 at 1.65, the first is used
        // in full and leaves 70.00. The second uses those 70.00, has a balance of 20.00 and gets
        // IND_DESC_CRED "1". The used parts add up to the same 100.00 that GeraApuracao deducts.
        saldoLimite -= usado;
        TRegistroEFD& m100 = m_escritor.Novo(pis ? QStringLiteral("M100") : QStringLiteral("M500"));
        m100.Campo("COD_CRED", "101")
            .Campo("IND_CRED_ORI", "0")
            .Campo(pis ? "VL_BC_PIS" : "VL_BC_COFINS", base)
            .Campo(pis ? "ALIQ_PIS" : "ALIQ_COFINS", aliq)
            .Campo(pis ? "QUANT_BC_PIS" : "QUANT_BC_COFINS", zero)
            .Campo(pis ? "ALIQ_PIS_QUANT" : "ALIQ_COFINS_QUANT", zero)
            .Campo("VL_CRED", credito)
            .Campo("VL_AJUS_ACRES", zero)
            .Campo("VL_AJUS_REDUC", zero)
            .Campo(pis ? "VL_CRED_DIF" : "VL_CRED_DIFER", zero)
            .Campo("VL_CRED_DISP", credito)
            .Campo("IND_DESC_CRED", usado == credito ? "0" : "1")
            .Campo("VL_CRED_DESC", usado)
            .Campo("SLD_CRED", credito - usado);
        // One child for each entry code at this rate. Their bases add up to the base of the
        // parent, which was summed from the same groups.
        for (const auto& [cst, g] : porCst)
            m_escritor.Novo(pis ? QStringLiteral("M105") : QStringLiteral("M505"), m100)
                .Campo("NAT_BC_CRED", "01")
                .Campo(pis ? "CST_PIS" : "CST_COFINS", cst)
                .Campo(pis ? "VL_BC_PIS_TOT" : "VL_BC_COFINS_TOT", g.base)
                .Campo(pis ? "VL_BC_PIS_CUM" : "VL_BC_COFINS_CUM", zero)
                .Campo(pis ? "VL_BC_PIS_NC" : "VL_BC_COFINS_NC", g.base)
                .Campo(pis ? "VL_BC_PIS" : "VL_BC_COFINS", g.base)
                .Campo(pis ? "QUANT_BC_PIS_TOT" : "QUANT_BC_COFINS_TOT", zero)
                .Campo(pis ? "QUANT_BC_PIS" : "QUANT_BC_COFINS", zero)
                .Campo("DESC_CRED", "Credito sobre aquisicao de bens para revenda");
    }
}

// Reports revenue that bears no contribution, for one tax at a time: a parent for each code and,
// below it, a child for each revenue nature.
void TGeracaoSpedContribuicoes::GeraSemContribuicao(bool pis)
{
    std::map<QString, std::map<QString, Currency>> porCst;
    for (const TItem& i : m_itens) {
        if (!Receita(i)) continue;
        // The tax's own code is used, so the PIS and COFINS registers may list different items.
        const QString cst = pis ? i.cstPis : i.cstCofins;
        if (!CstSemContribuicao(cst)) continue;
        QString nat = pis ? i.natPis : i.natCofins;
        // CompletarPisCofins may have failed to set the natures without stopping the run, so an
        // empty one still receives the general "999" here.
        if (nat.isEmpty()) nat = QStringLiteral("999");
        porCst[cst][nat] += i.vlOpr;
    }
    for (const auto& [cst, porNat] : porCst) {
        // The parent's total is the sum of its own children, so the two levels cannot differ.
        Currency total;
        for (const auto& [nat, v] : porNat) total += v;
        TRegistroEFD& m400 = m_escritor.Novo(pis ? QStringLiteral("M400") : QStringLiteral("M800"))
                                 .Campo(pis ? "CST_PIS" : "CST_COFINS", cst)
                                 .Campo("VL_TOT_REC", total)
                                 .Campo("COD_CTA", "01");
        for (const auto& [nat, v] : porNat)
            m_escritor.Novo(pis ? QStringLiteral("M410") : QStringLiteral("M810"), m400)
                .Campo("NAT_REC", nat)
                .Campo("VL_REC", v)
                .Campo("COD_CTA", "01")
                .Campo("DESC_COMPL", "Receita nao tributada - revenda");
    }
}

// ---------------------------------------------------------------------------------------------
// Block 1 and register 0900

void TGeracaoSpedContribuicoes::GeraBloco1()
{
    // Only a cumulative company has its revenue consolidated here, under the same condition that
    // sends it to block F.
    if (Opcoes.SemMovimento || !Cumulativo()) return; // 1001 "1" from the writer
    m_escritor.Novo(QStringLiteral("1001"));
    for (int emp : m_estabelecimentos) {
        if (!m_empresas.contains(emp)) continue;
        const QString cnpj = Digitos(Coluna(m_empresas.value(emp), "CNPJ"));
        // Documents are kept as a set of keys because the loop runs over items: a document with
        // five items in the same group counts once. One whose items fall into two groups counts in
        // each of them.
        struct TGrupo
        {
            Currency receita;
            QSet<int> docs;
        };
        // (COD_MOD, CFOP, CST_PIS, SER, CST_COFINS)
        std::map<std::tuple<QString, QString, QString, QString, QString>, TGrupo> grupos;
        for (const TItem& i : m_itens) {
            if (i.empresa != emp || !Receita(i)) continue;
            TGrupo& g = grupos[{i.codMod, i.cfop, i.cstPis, i.ser, i.cstCofins}];
            g.receita += i.vlOpr;
            g.docs.insert(i.doc);
        }
        // Accepts fewer codes than CstOu49: "49", "99" and two-character codes beginning with "0"
        // except "00". Entry codes such as "50", as well as blanks, become "49".
        auto cst = [](const QString& c) {
            return c == QLatin1String("49") || c == QLatin1String("99") || (c.size() == 2 && c.at(0) == u'0' && c != QLatin1String("00"))
                       ? c
                       : QStringLiteral("49");
        };
        if (grupos.empty()) {
            // Filed even without revenue in the period.
            m_escritor.Novo(QStringLiteral("1900"))
                .Campo("CNPJ", cnpj)
                .Campo("COD_MOD", "99")
                .Campo("COD_SIT", "00")
                .Campo("VL_TOT_REC", Currency())
                .Campo("QUANT_DOC", 0)
                .Campo("CST_PIS", "49")
                .Campo("CST_COFINS", "49");
            continue;
        }
        for (const auto& [k, g] : grupos) {
            const QString pis = cst(std::get<2>(k));
            // The same fallback as in block F: an empty COFINS code repeats the PIS code already
            // converted.
            const QString cof = std::get<4>(k).isEmpty() ? pis : cst(std::get<4>(k));
            m_escritor.Novo(QStringLiteral("1900"))
                .Campo("CNPJ", cnpj)
                .Campo("COD_MOD", std::get<0>(k))
                .Campo("SER", std::get<3>(k))
                .Campo("COD_SIT", "00")
                .Campo("VL_TOT_REC", g.receita)
                .Campo("QUANT_DOC", qint64(g.docs.size()))
                .Campo("CST_PIS", pis)
                .Campo("CST_COFINS", cof)
                .Campo("CFOP", CfopValido(std::get<1>(k)) ? std::get<1>(k) : QString());
        }
    }
}

// Declares the period's revenue and the block it was reported in. The sum uses the Receita test
// shared with blocks F, M and 1.
void TGeracaoSpedContribuicoes::GeraBloco0900()
{
    if (Opcoes.SemMovimento) return;
    Currency r;
    for (const TItem& i : m_itens)
        if (Receita(i)) r += i.vlOpr;
    // The same test that chose between block C and block F, so the total is declared against the
    // block where the revenue was written.
    const bool cumulativo = Cumulativo();
    TRegistroEFD& reg = m_escritor.Novo(QStringLiteral("0900"));
    const Currency zero;
    // Blocks this run gives no revenue to are declared with zero. Only the total of block C or F
    // and that of the period then receive the amount, and the two are equal because the revenue
    // goes to a single block.
    for (const char* f : {"REC_TOTAL_BLOCO_A", "REC_NRB_BLOCO_A", "REC_TOTAL_BLOCO_C", "REC_NRB_BLOCO_C", "REC_TOTAL_BLOCO_D",
                          "REC_NRB_BLOCO_D", "REC_TOTAL_BLOCO_F", "REC_NRB_BLOCO_F", "REC_TOTAL_BLOCO_I", "REC_NRB_BLOCO_I",
                          "REC_TOTAL_BLOCO_1", "REC_NRB_BLOCO_1", "REC_TOTAL_PERIODO", "REC_TOTAL_NRB_PERIODO"})
        reg.Campo(f, zero);
    reg.Campo(cumulativo ? "REC_TOTAL_BLOCO_F" : "REC_TOTAL_BLOCO_C", r).Campo("REC_TOTAL_PERIODO", r);
}
