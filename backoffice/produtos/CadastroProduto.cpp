/*
 * Keeps one PRODUTO row in a TEditorRegistro and applies the rules of product registration around
 * it. Abrir starts a new or existing record, Define and SaiuDoCampo change fields and recompute
 * those that depend on them, and Gravar validates, asks its questions and posts. The post runs
 * inside a transaction in Postar, with AntesPostar completing the row and AposPostar handling
 * stock, price history and variants. State crosses these steps in members: m_ultimoPreco and
 * m_barraLida hold the values as read, FInsertOperation tells the after-post step that the row was
 * new, and m_apagarGrade carries the user's answer about the variants.
 */
#include "backoffice/produtos/CadastroProduto.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Validadores.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Takes the date from TAmbiente's clock, so the dates stored here follow the same clock as the
// rest of the program.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// The left joins keep a product without a group or brand readable. The alias p is the one given to
// the editor as aliasTabela, so the two must change together.
const char* const kLeitura = "select p.*, g.descricao grupo_sl, m.descricao desc_marca from produto p "
                             "left join grupo g on p.grupo=g.codigo left join marca m on "
                             "p.fk_marca=m.codigo";

const char* const kTipoRevenda = "00-MERCADORIA PARA REVENDA";
// Holds a non-ASCII letter, so it must pass through u() before it is stored or compared. The
// leading "09" is what EhServico tests.
const char* const kTipoServico = "09-SERVIÇOS";

// Columns a post turns from null into 0, and from null into the empty text.
const char* const kNulosZero[] = {"ALIQ_ICM",
                                  "ALIQ_PIS",
                                  "ALIQ_COF",
                                  "ALIQ_IPI",
                                  "ALIQ_ICMS_EXTERNO",
                                  "REDUCAO_BASE",
                                  "MVA",
                                  "MVA_NORMAL",
                                  "FCP",
                                  "ORIGEM",
                                  "ALIQ_DESON",
                                  "ICMS_DIFERIDO",
                                  "PERC_CUSTO",
                                  "PR_CUSTO",
                                  "PR_CUSTO2",
                                  "PR_CUSTO_ANTERIOR",
                                  "PR_VENDA_ANTERIOR",
                                  "PR_VENDA_PRAZO",
                                  "PRECO_ATACADO",
                                  "QTD_ATACADO",
                                  "PRECO_PROMO_VAREJO",
                                  "PRECO_PROMO_ATACADO",
                                  "QTD_MIN",
                                  "QTD_ATUAL",
                                  "ESTOQUE_INICIAL",
                                  "E_MEDIO",
                                  "COMISSAO",
                                  "DESCONTO",
                                  "PESO",
                                  "PESO_LIQ",
                                  "PESO_L",
                                  "PESO_B",
                                  "ULT_COMPRA",
                                  "ULT_COMPRA_ANTERIOR",
                                  "MARGEM",
                                  "ALIQ_IBS_UF",
                                  "ALIQ_IBS_MUN",
                                  "ALIQ_CBS",
                                  "ALIQ_IS",
                                  "RED_IBS_PERC",
                                  "DIF_IBS_PERC",
                                  "CRED_PRES_CBS_PERC",
                                  "CRED_PRES_IBS_PERC",
                                  "ALIQ_MONOFASICA_IBS_UF",
                                  "ALIQ_MONOFASICA_IBS_MUN",
                                  "ALIQ_MONOFASICA_CBS",
                                  "PERC_RED_ALIQ_IBS",
                                  "PERC_RED_ALIQ_CBS",
                                  "FATOR_CONV_TRIBUTAVEL",
                                  "AD_REM_IBS_UF",
                                  "AD_REM_IBS_MUN",
                                  "AD_REM_CBS",
                                  "QTD_BC_MONO"};
const char* const kNulosVazio[] = {"CSTICMS",
                                   "CSOSN",
                                   "CSTE",
                                   "CSTS",
                                   "CSTIPI",
                                   "CST_EXTERNO",
                                   "CSOSN_EXTERNO",
                                   "CFOP",
                                   "CEST",
                                   "CST_IBS_CBS",
                                   "CST_IS",
                                   "CCLASSTRIB",
                                   "NCM",
                                   "NCM_NBS",
                                   "COD_BENEFICIO",
                                   "COD_ENQ_IPI",
                                   "NAT_REC_PIS",
                                   "NAT_REC_COFINS",
                                   "TIPO_TRIBUTACAO",
                                   "SITUACAO_TRIBUTARIA",
                                   "IND_MONOFASICO_IBSCBS",
                                   "CST_IBSCBS_MONO",
                                   "IND_BEM_CAPITAL",
                                   "CST_IBS_DEVOL",
                                   "CFOP_DEVOLUCAO",
                                   "CST_IBS_EXTERIOR",
                                   "UNIDADE_TRIBUTAVEL",
                                   "IND_FUNDO_ESTABILIZACAO"};

// Leaving one of these nutrition fields can also create the internal barcode of a weighed product;
// see the end of SaiuDoCampo.
const char* const kNutricao[] = {"CALORIAS", "PORCAO",      "PROTEINAS",     "CARBOIDRATOS", "GORDURAS",
                                 "SODIO",    "GORDURA_SAT", "GORDURA_TRANS", "FIBRAS",       "MEDIDA_CASEIRA"};

} // namespace

// ------------------------------------------------------------------------------------------

Currency PrecificadorProduto::AplicarPercentual(Currency p, Currency base)
{
    // Computes base * (100 + p) / 100 on the raw scaled integers: base 50.00 with p 20 gives
    // 60.00. The scale appears once for each factor above and is divided out below. Two raw values
    // are multiplied, hence the 128-bit type.
    return TCustoEntrada::Fracao(__int128(base.raw()) * (100 * Currency::kScale + p.raw()),
                                 __int128(Currency::kScale) * 100 * Currency::kScale, 2);
}

bool PrecificadorProduto::TrocaPrecoVenda(TDados& dados, int produto, Currency anterior)
{
    // The result speaks for the history entry alone; DATA_PRECO is updated whether or not that
    // entry could be stored.
    const bool historico = dados.GravaUltimoPreco(produto, anterior);
    dados.Executa(QStringLiteral("UPDATE PRODUTO SET DATA_PRECO = ? WHERE CODIGO = ?"), {hoje(), produto});
    return historico;
}

Currency PrecificadorProduto::CalcularMargem(Currency preco, Currency base)
{
    // A zero base has no margin, and returning here also avoids a division by zero.
    if (base.isZero()) return Currency();
    // The inverse of AplicarPercentual: price 60 over base 50 gives 20. Price 40 over 50 would
    // give -20 and becomes 0, so applying the result again does not bring back a price below its
    // base.
    const Currency m = TCustoEntrada::Fracao((__int128(preco.raw()) - base.raw()) * 100, base.raw(), 2);
    return m < Currency() ? Currency() : m;
}

TParametrosBalanca LerParametrosBalanca(TDados& dados, int empresa)
{
    TParametrosBalanca p;
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT MODELO_BALANCA, PREFIXO_BALANCA, ZERO_BALANCA "
                                               "FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                {empresa});
    // An empresa without a row keeps the values the structure starts with.
    if (q.next()) {
        p.modelo = q.value(0).toInt();
        p.prefixo = q.value(1).toString().trimmed();
        p.digitos = q.value(2).toString();
    }
    // Read in a query of its own, so a failure here does not lose the model, prefix and digits
    // already read.
    try {
        p.posicaoValor = dados.Valor(QStringLiteral("SELECT FIRST 1 BAL_POS_VALOR FROM VENDAS_PARAMETROS")).toInt();
    } catch (...) {
        // An unreadable position takes the default of 8.
        IgnorarFalha(QStringLiteral("Produtos"), QStringLiteral("posição do valor na etiqueta da balança"));
        // PrefixoBalanca replaces a position of 0 with the default.
        p.posicaoValor = 0;
    }
    return p;
}

// ------------------------------------------------------------------------------------------

TCadastroProduto::TCadastroProduto(TDados& dados, TDMEstoque& estoque, const TTabelaNCM* ncms)
    : m_dados(dados), m_estoque(estoque), m_ncms(ncms)
{
    TEditorRegistro::TDefinicao d;
    d.tabela = QStringLiteral("PRODUTO");
    d.sqlLeitura = QString::fromLatin1(kLeitura);
    d.aliasTabela = QStringLiteral("p");
    d.estrito = true;
    m_linha = std::make_unique<TEditorRegistro>(dados, d);
    // The editor calls back into this object, so the captured `this` has to stay valid as long as
    // m_linha, which this object owns.
    m_linha->NovoRegistro = [this](TEditorRegistro&) { NovoRegistro(); };
    m_linha->AntesPostar = [this](TEditorRegistro&) { AntesPostar(); };
    m_linha->AposPostar = [this](TEditorRegistro&) { AposPostar(); };
    // Variants posted while a new product was never saved go with it.
    m_linha->AntesCancelar = [this](TEditorRegistro& r) {
        if (r.Inserindo() && r.Inteiro("CODIGO") > 0)
            m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?"), {r.Inteiro("CODIGO")});
    };
}

TCadastroProduto::~TCadastroProduto() = default;

int TCadastroProduto::CRT() const
{
    return m_dados.Empresa(QStringLiteral("CRT")).toInt();
}

bool TCadastroProduto::Reforma() const
{
    const QVariant v = m_dados.Empresa(QStringLiteral("ATIVAR_REFORMA"));
    const QString t = v.toString().trimmed().toUpper();
    return v.toBool() || t == QLatin1String("S") || t == QLatin1String("TRUE") || t == QLatin1String("1");
}

int TCadastroProduto::NovoCodigo()
{
    // The code is provisional: Postar may exchange it for another when the row is stored.
    return ChaveNova(m_dados, QStringLiteral("PRODUTO"));
}

bool TCadastroProduto::Abrir(int codigo)
{
    // Zero or a negative code asks for a new product.
    if (codigo <= 0) {
        Novo();
        return true;
    }
    return Editar(codigo);
}

void TCadastroProduto::Novo()
{
    // Ends the record in progress first. If that was an unsaved new product, the AntesCancelar
    // hook removes the variants already stored for it.
    m_linha->Cancelar();
    m_linha->Inserir();
    // A new product has no earlier price or barcode to compare with.
    m_ultimoPreco = Currency();
    m_barraLida.clear();
}

// Loads a product and enters edit mode at once. False means the code was not found; the previous
// record has been cancelled by then.
bool TCadastroProduto::Editar(int codigo)
{
    m_linha->Cancelar();
    if (!m_linha->Localizar({codigo})) return false;
    // The barcode and price are kept as they were read, before any change. CodigoDeBarrasDuplicado
    // and the price-change tests compare against them.
    m_barraLida = m_linha->Texto(QStringLiteral("CODBARRA"));
    const Currency preco = m_linha->Moeda(QStringLiteral("PR_VENDA"));
    m_ultimoPreco = preco > Currency() ? preco : Currency();
    m_linha->Editar();
    // A reference ending with a point loses that one point, once per opening.
    const QString ref = m_linha->TextoCru(QStringLiteral("REFERENCIA"));
    // "A12." becomes "A12" and "A12.." becomes "A12.". It comes after Editar, because the change
    // belongs to the edit that has just begun.
    if (ref.trimmed().endsWith(QLatin1Char('.'))) {
        QString r = ref.trimmed();
        r.chop(1);
        m_linha->Define(QStringLiteral("REFERENCIA"), r);
    }
    return true;
}

// Fills a new row in layers, where a later one overrides an earlier one: fixed defaults, then the
// company's tax defaults, then the settings of its business segment. Moving the segment part up
// would let the "N" defaults erase it.
void TCadastroProduto::NovoRegistro()
{
    TEditorRegistro& r = *m_linha;
    r.Define("CODIGO", NovoCodigo());
    const QVariant empresa = m_dados.Empresa(QStringLiteral("CODIGO"));
    r.Define("EMPRESA", empresa.isValid() && !empresa.isNull() ? empresa : QVariant(m_dados.idEmpresa));
    r.Define("DT_CADASTRO", hoje());
    for (const char* c : {"ATIVO", "EFISCAL"}) r.Define(c, "S");
    for (const char* c : {"REMEDIO", "COMPOSICAO", "PAGA_COMISSAO", "GRADE", "CONTROLA_ESTOQUE_GRADE", "USA_TAB_PRECO",
                          "COMBUSTIVEL", "SERVICO", "PRECO_VARIAVEL", "USA_IMEI", "CONTROLA_LOTE"})
        r.Define(c, "N");
    for (const char* c : {"TEMPO_ESPERA", "PR_VENDA", "PR_CUSTO", "E_MEDIO", "MARGEM", "ORIGEM", "QTD_ATUAL",
                          "QTD_ATACADO", "PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR", "ULT_COMPRA", "ULT_COMPRA_ANTERIOR",
                          "PRECO_ATACADO", "COMISSAO", "DESCONTO"})
        r.Define(c, 0);
    r.Define("QTD_MIN", 1);
    // Intocado recognises an untouched record by this exact value, so the two places must agree.
    r.Define("NCM", "00000000");
    r.Define("CEST", QString());
    r.Define("MEDIDAS", QString());
    r.Define("COR", "DIVERSAS");
    r.Define("TIPO", kTipoRevenda);
    // Each pair is the product's column, then the company's column it is copied from; the names
    // differ in places, such as CSTE from CST_ENTRADA.
    static const std::pair<const char*, const char*> daEmpresa[] = {
        {"CFOP", "CFOP"},
        {"CSTICMS", "CST_ICMS"},
        {"CSOSN", "CSOSN"},
        {"ALIQ_ICM", "ALIQ_ICMS"},
        {"CSTE", "CST_ENTRADA"},
        {"CSTS", "CST_SAIDA"},
        {"ALIQ_PIS", "ALIQ_PIS"},
        {"ALIQ_COF", "ALIQ_COF"},
        {"CSTIPI", "CST_IPI"},
        {"ALIQ_IPI", "ALIQ_IPI"},
        {"CFOP_EXTERNO", "CFOP_EXTERNO"},
        {"CST_EXTERNO", "CST_EXTERNO"},
        {"CSOSN_EXTERNO", "CSOSN_EXTERNO"},
        {"ALIQ_ICMS_EXTERNO", "ALIQ_ICMS_EXTERNO"},
    };
    for (const auto& [produto, empresaCol] : daEmpresa) {
        const QVariant v = m_dados.Empresa(QString::fromLatin1(empresaCol));
        // Just an invalid variant is skipped. A valid but null value is copied, and AntesPostar
        // later replaces it for the columns in its lists, for example ALIQ_ICM with 0.
        if (v.isValid()) r.Define(produto, v);
    }
    // The company's business segment.
    const QString segmento = m_dados.Empresa(QStringLiteral("AUTOPECAS")).toString().trimmed();
    if (segmento == QLatin1String("Calcados e Confeccao") || segmento == QLatin1String("Bazar/Armarinhos") ||
        segmento == QLatin1String("Caca e Pesca"))
        r.Define("GRADE", "S");
    if (segmento == QLatin1String("Mercado/Mercearia") || segmento == QLatin1String("Sitios e Fazendas") ||
        segmento == QLatin1String("veterinaria"))
        r.Define("CONTROLA_LOTE", "S");
    if (segmento == QLatin1String("Restaurante/Lanchonete")) {
        r.Define("CONTROLA_LOTE", "S");
        r.Define("COMPOSICAO", "S");
    }
}

// Tells whether a new record is still as NovoRegistro left it, judging by description, reference,
// NCM and group. A reference equal to the product's own code still counts as untouched, since
// SaiuDoCampo writes it there when the field is left blank. Sair uses this to close without a
// question.
bool TCadastroProduto::Intocado() const
{
    const TEditorRegistro& r = *m_linha;
    if (!r.Inserindo()) return false;
    const QString ref = r.Texto(QStringLiteral("REFERENCIA"));
    return r.Texto(QStringLiteral("DESCRICAO")).isEmpty() &&
           (ref.isEmpty() || ref == QString::number(r.Inteiro(QStringLiteral("CODIGO")))) &&
           r.Texto(QStringLiteral("NCM")) == QLatin1String("00000000") && r.Inteiro(QStringLiteral("GRUPO")) == 0;
}

// ------------------------------------------------------------------------------------------
// Field reactions

void TCadastroProduto::Define(const QString& coluna, const QVariant& valor)
{
    // Callers need not open the edit themselves; the first change does it.
    if (!m_linha->EmEdicao()) m_linha->Editar();
    m_linha->Define(coluna, valor);
}

// Recomputes the price chain from the purchase cost. PR_CUSTO2 must be set first because PR_VENDA
// is built on it: cost 100 with PERC_CUSTO 10 gives 110, and MARGEM 50 on that gives 165.
void TCadastroProduto::AplicarCusto()
{
    TEditorRegistro& r = *m_linha;
    r.Define("PR_CUSTO2", PrecificadorProduto::AplicarPercentual(r.Moeda("PERC_CUSTO"), r.Moeda("PR_CUSTO")));
    r.Define("PR_VENDA", PrecificadorProduto::AplicarPercentual(r.Moeda("MARGEM"), r.Moeda("PR_CUSTO2")));
}

// Runs when the user leaves a field and updates the fields that depend on it. Cost, percentage and
// margin push forward to the sale price, while a typed PR_CUSTO2 or PR_VENDA is kept and its
// percentage is worked out backwards. Outside edit mode nothing happens, so merely walking through
// the fields changes nothing.
void TCadastroProduto::SaiuDoCampo(const QString& campo)
{
    TEditorRegistro& r = *m_linha;
    if (!r.EmEdicao()) return;
    const QString c = campo.toUpper();
    const Currency zero;
    if (c == QLatin1String("PR_CUSTO")) {
        // With a zero cost the chain would bring the sale price to zero, so the prices are left as
        // they are.
        if (r.Moeda("PR_CUSTO") > zero) AplicarCusto();
        r.Define("PR_CUSTO_ANTERIOR", r.Campo("PR_CUSTO"));
    } else if (c == QLatin1String("PERC_CUSTO")) {
        if (r.Moeda("PR_CUSTO") > zero) AplicarCusto();
    } else if (c == QLatin1String("PR_CUSTO2")) {
        if (r.Moeda("PR_CUSTO") > zero) {
            // Works backwards, then forwards: cost 100 and a typed 125 give PERC_CUSTO 25, and
            // with MARGEM 50 the sale price becomes 187.50.
            r.Define("PERC_CUSTO", PrecificadorProduto::CalcularMargem(r.Moeda("PR_CUSTO2"), r.Moeda("PR_CUSTO")));
            r.Define("PR_VENDA", PrecificadorProduto::AplicarPercentual(r.Moeda("MARGEM"), r.Moeda("PR_CUSTO2")));
        }
    } else if (c == QLatin1String("MARGEM")) {
        if (r.Moeda("PR_CUSTO2") > zero)
            r.Define("PR_VENDA", PrecificadorProduto::AplicarPercentual(r.Moeda("MARGEM"), r.Moeda("PR_CUSTO2")));
    } else if (c == QLatin1String("PR_VENDA") || c == QLatin1String("PRECO_ATACADO") ||
               c == QLatin1String("QTD_ATACADO")) {
        // The typed price stands and the margin follows it: price 165 over PR_CUSTO2 110 gives 50.
        // The two wholesale fields also lead here, but the margin still comes from PR_VENDA.
        if (r.Moeda("PR_CUSTO2") > zero)
            r.Define("MARGEM", PrecificadorProduto::CalcularMargem(r.Moeda("PR_VENDA"), r.Moeda("PR_CUSTO2")));
    } else if (c == QLatin1String("REFERENCIA")) {
        if (r.Texto("REFERENCIA").isEmpty()) r.Define("REFERENCIA", QString::number(r.Inteiro("CODIGO")));
    } else if (c == QLatin1String("ESTOQUE_INICIAL")) {
        // Shows the opening stock as the balance while the product is new. AntesPostar sets it
        // back to 0, since the real entry is made by the stock module.
        if (r.Inserindo()) r.Define("QTD_ATUAL", r.Campo("ESTOQUE_INICIAL"));
    } else if (c == QLatin1String("COD_BARRA_ATACADO")) {
        // Leaving the wholesale barcode blank asks for an internal one. An empty retail barcode
        // receives the same number.
        if (r.Texto("COD_BARRA_ATACADO").isEmpty() && r.Inteiro("CODIGO") > 0) {
            const QString ean = GerarEANInterno(r.Inteiro("CODIGO"));
            r.Define("COD_BARRA_ATACADO", ean);
            if (r.Texto("CODBARRA").isEmpty()) r.Define("CODBARRA", ean);
        }
    } else if (c == QLatin1String("DESCRICAO")) {
        if (r.Texto("DESCRICAO").contains(QLatin1String("*GIFT-CARD*")))
            TDialogo::Mensagem(u("GIFT CARD, ou, Vale presente, gera um voucher que "
                                 "sera utilizado como\r\n"
                                 "desconto em compras futuras. O voucher é gerado "
                                 "automaticamente ao\r\n"
                                 "finalizar uma venda contendo esse produto."));
    }
    // A weighed product left without a barcode gets the internal one.
    bool campoDeBarra = c == QLatin1String("CODBARRA") || c == QLatin1String("PREFIXO_BALANCA");
    for (const char* n : kNutricao) campoDeBarra = campoDeBarra || c == QLatin1String(n);
    // This runs after the chain above and tests the barcode as it is now, so a number that was
    // typed or already generated is kept.
    if (campoDeBarra && r.Marcado("PRODUTO_PESADO") && r.Texto("CODBARRA").isEmpty() && r.Inteiro("CODIGO") > 0)
        r.Define("CODBARRA", GerarEANInterno(r.Inteiro("CODIGO")));
}

// Keeps the service mark and TIPO in step. TIPO is rewritten when it contradicts the mark:
// unticking turns a "09" type into resale goods, but a product already of type "02" keeps it.
void TCadastroProduto::ServicoClicado(bool marcado)
{
    if (!m_linha->EmEdicao()) return;
    const bool servico = EhServico();
    if (marcado && !servico) m_linha->Define("TIPO", u(kTipoServico));
    if (!marcado && servico) m_linha->Define("TIPO", kTipoRevenda);
    m_linha->DefineMarca("SERVICO", marcado);
}

bool TCadastroProduto::EhServico() const
{
    return m_linha->Texto(QStringLiteral("TIPO")).startsWith(QLatin1String("09"));
}

// ------------------------------------------------------------------------------------------
// Internal codes

int TCadastroProduto::DigitoEAN13(const QString& doze)
{
    // The check digit covers the first twelve digits; anything after them is ignored.
    return Validadores::DigitoGTIN(doze.left(12));
}

QString TCadastroProduto::GerarEANInterno(int codigo)
{
    // Code 123 gives "777000000123", and with check digit 1 the result is "7770000001231". Nine is
    // a minimum width, so codes up to 999999999 fit the twelve digits.
    const QString doze = QStringLiteral("777") + QStringLiteral("%1").arg(codigo, 9, 10, QLatin1Char('0'));
    return doze + QString::number(DigitoEAN13(doze));
}

// Builds the scale code from the product code and the company's scale settings. It is empty when
// the product has no code yet, when no scale model is set, or when the value position leaves no
// room for digits. With default settings, code 123 becomes "0123", then "20123" with the prefix,
// then "2012300" after padding to seven characters.
QString TCadastroProduto::PrefixoBalanca() const
{
    const int codigo = m_linha->Inteiro(QStringLiteral("CODIGO"));
    if (codigo <= 0) return {};
    // The product's own company decides which settings apply; the current one is used when the row
    // has none.
    const int empresa = m_linha->Inteiro(QStringLiteral("EMPRESA")) > 0 ? m_linha->Inteiro(QStringLiteral("EMPRESA"))
                                                                        : m_dados.idEmpresa;
    const TParametrosBalanca p = LerParametrosBalanca(m_dados, empresa);
    if (p.modelo == 0) return {};
    const int total = p.posicaoValor > 0 ? p.posicaoValor : 8;
    if (total - 1 <= 1) return {};
    bool ok = false;
    int digitos = p.digitos.trimmed().toInt(&ok);
    // Blank, non-numeric, zero or negative settings all lead to four digits.
    if (!ok || p.digitos.trimmed().isEmpty()) digitos = 4;
    if (digitos <= 0) digitos = 4;
    const QString prefixo = p.prefixo.isEmpty() ? QStringLiteral("2") : p.prefixo.left(1);
    const QString numero = QString::number(codigo).rightJustified(digitos, QLatin1Char('0'));
    // The padding goes on the right, up to one less than the value position. rightJustified does
    // not shorten a code longer than `digitos`, so left(8) sets the upper limit: code 1234567
    // gives "21234567".
    return (prefixo + numero).leftJustified(total - 1, QLatin1Char('0')).left(8);
}

// Replaces the scale code even if one is present, unlike EscolherGrupo and Gravar, which fill an
// empty field. If none can be built, the user is warned only when the product has no earlier code
// to fall back on.
void TCadastroProduto::GerarAuto()
{
    const QString codigo = PrefixoBalanca();
    if (!codigo.isEmpty()) {
        Define(QStringLiteral("PREFIXO_BALANCA"), codigo);
        return;
    }
    if (m_linha->Texto(QStringLiteral("PREFIXO_BALANCA")).isEmpty())
        TDialogo::Mensagem(u("O Cód. Balança não foi gerado: nenhum modelo de "
                             "balança configurado.\r\n"
                             "Configure em Cadastros > Config. Fiscais > aba "
                             "Balança e marque o produto novamente.\r\n"
                             "Sem esse código o produto NÃO entra na carga da "
                             "balança (Cadastros > Balança)."));
}

void TCadastroProduto::EscolherGrupo(int grupo)
{
    // Goes through Define and not straight to the editor, so edit mode is open for the changes
    // that follow.
    Define(QStringLiteral("GRUPO"), grupo);
    const QString balanca =
        m_dados.Valor(QStringLiteral("SELECT BAL_CHECK FROM GRUPO WHERE CODIGO = ?"), {grupo}).toString().trimmed();
    if (balanca != QLatin1String("S")) return;
    // A group marked for the scale marks its products as weighed. Groups without the mark leave
    // the flag alone, so moving a product to one of them does not clear it.
    m_linha->DefineMarca(QStringLiteral("PRODUTO_PESADO"), true);
    // A code that is already there is kept, and a failure to build one passes without a message.
    if (m_linha->Texto(QStringLiteral("PREFIXO_BALANCA")).isEmpty()) {
        const QString codigo = PrefixoBalanca();
        if (!codigo.isEmpty()) m_linha->Define(QStringLiteral("PREFIXO_BALANCA"), codigo);
    }
}

// ------------------------------------------------------------------------------------------
// Posts

void TCadastroProduto::AntesPostar()
{
    TEditorRegistro& r = *m_linha;
    // Remembered here because the post ends insert mode, and AposPostar still has to tell a new
    // product from a changed one.
    FInsertOperation = r.Inserindo();
    // The mark is derived from TIPO for a new product or when TIPO has changed. Otherwise the
    // stored mark stays, so an unrelated edit does not alter it.
    if (FInsertOperation || r.Texto("TIPO") != r.ValorAnterior("TIPO").toString().trimmed())
        r.DefineMarca("SERVICO", EhServico());
    if (FInsertOperation) {
        if (r.Inteiro("CODIGO") <= 0) r.Define("CODIGO", NovoCodigo());
        // The opening stock enters the balance through the stock module after the
        // insert.
        r.Define("QTD_ATUAL", 0);
    }
    // The same text is exempt in CodigoDeBarrasDuplicado; otherwise the second product without a
    // barcode would be refused as a duplicate.
    if (r.Texto("CODBARRA").isEmpty()) r.Define("CODBARRA", "SEM GTIN");
    if (r.Texto("REFERENCIA").isEmpty()) r.Define("REFERENCIA", QString::number(r.Inteiro("CODIGO")));
    // Columns that the table does not have are passed over, and a value that is present, even
    // zero, is not touched.
    for (const char* c : kNulosZero)
        if (r.ColunaDaTabela(QLatin1String(c)) && r.Nulo(c)) r.Define(c, 0);
    for (const char* c : kNulosVazio)
        if (r.ColunaDaTabela(QLatin1String(c)) && r.Nulo(c)) r.Define(c, QString());
    // PR_CUSTO2 is a derived value, computed once more here in case the cost was set without
    // SaiuDoCampo. The sale price is filled in just when it is zero and a margin exists, so a
    // typed price survives.
    if (r.Moeda("PR_CUSTO") > Currency()) {
        r.Define("PR_CUSTO2", PrecificadorProduto::AplicarPercentual(r.Moeda("PERC_CUSTO"), r.Moeda("PR_CUSTO")));
        if (r.Moeda("PR_VENDA").isZero() && r.Moeda("MARGEM") > Currency())
            r.Define("PR_VENDA", PrecificadorProduto::AplicarPercentual(r.Moeda("MARGEM"), r.Moeda("PR_CUSTO2")));
    }
    if (!FInsertOperation && r.Moeda("PR_VENDA") != m_ultimoPreco) r.Define("DATA_PRECO", hoje());
}

// Does the work that needs the stored row. For a new product that is the opening stock; for a
// changed one, the price history, when the price differs from the one read.
void TCadastroProduto::AposPostar()
{
    TEditorRegistro& r = *m_linha;
    const int codigo = r.Inteiro("CODIGO");
    if (FInsertOperation) {
        const double inicial = r.Numero("ESTOQUE_INICIAL");
        // ImplantaSaldoInicial receives the code as it stands after the post, and is not called
        // for a zero or negative opening stock.
        if (inicial > 0) m_estoque.ImplantaSaldoInicial(codigo, inicial);
    } else if (r.Moeda("PR_VENDA") != m_ultimoPreco) {
        if (!PrecificadorProduto::TrocaPrecoVenda(m_dados, codigo, m_ultimoPreco)) TDialogo::Mensagem(u("Falha ao gravar último preço"));
    }
    // Moves the reference price forward after the old one has gone to the history. If it stayed
    // behind, the next post would record the same change twice.
    m_ultimoPreco = r.Moeda("PR_VENDA");
    // The variants go with the post and not when the question is answered, so a save refused
    // earlier leaves them in place. The flag is cleared so that it serves one post.
    if (m_apagarGrade) {
        m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?"), {codigo});
        m_apagarGrade = false;
    }
}

void TCadastroProduto::Postar()
{
    TEditorRegistro& r = *m_linha;
    if (!r.EmEdicao()) return;
    // Opened before the post so that the statements run by the hooks fall under the same
    // transaction. Confirma is reached only when nothing threw.
    TransacaoDados t(m_dados.Conexao());
    PostarComChaveNova(m_dados, r, QStringLiteral("PRODUTO"), [&r](int antigo, int novo) {
        // When the code changes while posting, a reference that merely repeated it follows: with
        // 120 replaced by 121, reference "120" becomes "121". A reference typed by the user stays.
        if (r.Texto("REFERENCIA") == QString::number(antigo)) r.Define("REFERENCIA", QString::number(novo));
    });
    t.Confirma();
}

// True means that the save must stop; the message has then been shown.
bool TCadastroProduto::CodigoDeBarrasDuplicado()
{
    TEditorRegistro& r = *m_linha;
    const QString barra = r.Texto("CODBARRA");
    if (barra.isEmpty() || barra == QLatin1String("SEM GTIN")) return false;
    // An unchanged barcode is not searched again, so a product that already shares its barcode can
    // still be edited and saved.
    if (!r.Inserindo() && barra == m_barraLida) return false;
    const int codigo = r.Inteiro("CODIGO");
    // The barcode of another product, of another product's variant or of its
    // packaging.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FIRST 1 P.CODIGO, P.DESCRICAO FROM PRODUTO P "
                                                 "WHERE P.CODIGO <> ? AND ("
                                                 "P.CODBARRA = CAST(? AS VARCHAR(60)) "
                                                 "OR EXISTS (SELECT 1 FROM PRODUTO_GRADE G WHERE "
                                                 "G.FK_PRODUTO = P.CODIGO AND G.CODBARRAS = CAST(? AS VARCHAR(60))) "
                                                 "OR EXISTS (SELECT 1 FROM EMBALAGEM E WHERE E.FK_CODPRO = "
                                                 "P.CODIGO AND E.AUXILIAR = CAST(? AS VARCHAR(60)))) "
                                                 "ORDER BY P.CODIGO"),
                                  {codigo, barra, barra, barra});
    if (!q.next()) return false;
    TDialogo::Mensagem(u("Já existe produto cadastrado com este CÓDIGO DE BARRAS!") + QStringLiteral("\r\n") +
                       q.value(0).toString() + QStringLiteral("-") + q.value(1).toString());
    return true;
}

// True means that the user declined to continue. An equal description is allowed after a
// confirmation, and it is looked for only when the product is new.
bool TCadastroProduto::DescricaoDuplicada()
{
    TEditorRegistro& r = *m_linha;
    if (!r.Inserindo()) return false;
    const QVariant achado =
        m_dados.Valor(QStringLiteral("select codigo from produto where descricao = ? and codigo <> ?"),
                      {r.TextoCru("DESCRICAO"), r.Inteiro("CODIGO")});
    if (!achado.isValid()) return false;
    return !TDialogo::Confirmar(u("Confirmação"), u("Já existe produto cadastrado com esta DESCRIÇÃO!") +
                                                      QStringLiteral("\r\n") + u("Deseja Continuar ?"));
}

// Decides what happens to the variants when the grid option is off. Every path returns true, so
// the answer travels in m_apagarGrade, which AposPostar acts on. The flag is cleared first so that
// an earlier answer cannot carry over.
bool TCadastroProduto::ConfirmaApagarGrade()
{
    TEditorRegistro& r = *m_linha;
    m_apagarGrade = false;
    if (r.Marcado("GRADE") || r.Inteiro("CODIGO") <= 0) return true;
    const int n =
        m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?"), {r.Inteiro("CODIGO")})
            .toInt();
    if (n == 0) return true;
    // Unchecking "Usa grade" would take every variant with its stock: only when chosen, and "Não"
    // is the default.
    m_apagarGrade = TDialogo::Perguntar(u("Confirmação"),
                                        u("\"Usa grade\" foi desmarcado e este produto tem %1 variação(ões) na "
                                          "grade.\r\nApagar as variações e o estoque delas?")
                                            .arg(n),
                                        {u("Não"), QStringLiteral("Sim")}, {}, {}, 0) == 1;
    return true;
}

// Saves the record. All checks and questions come before the first write, and false leaves the
// decision to the caller, with the reason already shown when a check or the post failed.
bool TCadastroProduto::Gravar()
{
    TEditorRegistro& r = *m_linha;
    if (!r.EmEdicao()) return false;
    {
        TValidadorProdutoFiscal v(r.Linha(), &m_dados, m_ncms, CRT(), Reforma());
        QString mensagem;
        if (!v.Validar(mensagem)) {
            TDialogo::Mensagem(mensagem);
            return false;
        }
    }
    if (CodigoDeBarrasDuplicado()) return false;
    if (DescricaoDuplicada()) return false;
    ConfirmaApagarGrade();
    // Set before the post and again after it, because Postar may give the product another code.
    m_dados.vCodProduto = r.Inteiro("CODIGO");
    // Last chance to give a weighed product its scale code; without a configured scale the save
    // goes on and the field stays empty.
    if (r.Texto("PREFIXO_BALANCA").isEmpty() && r.Marcado("PRODUTO_PESADO")) {
        const QString codigo = PrefixoBalanca();
        if (!codigo.isEmpty()) r.Define("PREFIXO_BALANCA", codigo);
    }
    try {
        Postar();
    } catch (const std::exception& e) {
        // The answer about the variants was meant for this attempt, so it is dropped with it.
        m_apagarGrade = false;
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("gravar produto"), QString::fromUtf8(e.what()));
        TDialogo::Erro(u("Cadastro de Produtos"), QString::fromUtf8(e.what()));
        return false;
    }
    m_dados.vCodProduto = r.Inteiro("CODIGO");
    m_dados.vCodGrupo = r.Inteiro("GRUPO");
    m_dados.vPrecoProduto = r.Moeda("PR_VENDA").toDouble();
    // The stored barcode becomes the new reference for the duplicate check.
    m_barraLida = r.Texto("CODBARRA");
    // Reads the row again, so the record shows what the database now holds, including the joined
    // group and brand names and changes made after the post.
    r.Recarregar();
    TDialogo::Mensagem(QStringLiteral("Gravado com Sucesso!"));
    return true;
}

// True means that the screen may close. Choosing not to save discards the changes and still
// returns true; choosing to save returns the result of Gravar, so a refused save keeps the screen
// open.
bool TCadastroProduto::Sair()
{
    TEditorRegistro& r = *m_linha;
    if (!r.EmEdicao()) return true;
    if (Intocado()) {
        Fechar();
        return true;
    }
    if (TDialogo::Confirmar(u("Confirmação"), u("Deseja salvar as alterações?"))) return Gravar();
    Fechar();
    return true;
}

void TCadastroProduto::Fechar()
{
    // With nothing in edit, vCodProduto is left alone; it is cleared only when an edit is
    // discarded.
    if (!m_linha->EmEdicao()) return;
    m_linha->Cancelar();
    m_dados.vCodProduto = 0;
}

// ------------------------------------------------------------------------------------------
// Status line and tax replication

TStatusFiscal TCadastroProduto::StatusFiscal()
{
    // Runs the same validator as Gravar, without a dialog: the full message goes into the hint and
    // the text gives just the number of errors. Pending items show yellow on a new product, where
    // they are expected, and red on an existing one.
    TStatusFiscal s;
    try {
        if (!m_linha->TemLinha()) {
            s.texto = u("   Nenhum produto em edição.");
            return s;
        }
        TValidadorProdutoFiscal v(m_linha->Linha(), &m_dados, m_ncms, CRT(), Reforma());
        QString mensagem;
        if (v.Validar(mensagem)) {
            s.texto = u("   Tributação OK - sem pendências fiscais.");
            s.corTexto = QStringLiteral("#008000");
            s.corFundo = QStringLiteral("#CCFFCC");
            return s;
        }
        const QString n = QString::number(v.Erros().size());
        s.dica = mensagem;
        if (m_linha->Inserindo()) {
            s.texto = u("   Cadastro novo - preencha ") + n + u(" campo(s) fiscal(is). Passe o mouse para ver.");
            s.corTexto = QStringLiteral("#000000");
            s.corFundo = QStringLiteral("#FFFF80");
        } else {
            s.texto = u("   ! ") + n + u(" pendência(s) fiscal(is) - passe o mouse para ver.");
            s.corTexto = QStringLiteral("#FF0000");
            s.corFundo = QStringLiteral("#FFCCCC");
        }
    } catch (...) {
        // A status line must not interrupt typing, so a failure is logged and an empty status
        // returned in place of the partly filled one.
        IgnorarFalha(QStringLiteral("Produtos"), QStringLiteral("linha de situação fiscal"));
        return {};
    }
    return s;
}

const QStringList& TCadastroProduto::ColunasTributacao()
{
    // The columns that ReplicarTributacao copies. A new tax column in PRODUTO is left out of the
    // copy until it is listed here.
    static const QStringList c{"NCM",
                               "NCM_NBS",
                               "CEST",
                               "COD_ENQ_IPI",
                               "EFISCAL",
                               "CFOP",
                               "CFOP_EXTERNO",
                               "CFOP_DEVOLUCAO",
                               "CSTICMS",
                               "CSOSN",
                               "CST_EXTERNO",
                               "CSOSN_EXTERNO",
                               "SITUACAO_TRIBUTARIA",
                               "TIPO_TRIBUTACAO",
                               "CSTE",
                               "CSTS",
                               "NAT_REC_PIS",
                               "NAT_REC_COFINS",
                               "CSTIPI",
                               "ALIQ_ICM",
                               "ALIQ_PIS",
                               "ALIQ_COF",
                               "ALIQ_IPI",
                               "ALIQ_ICMS_EXTERNO",
                               "REDUCAO_BASE",
                               "MVA",
                               "MVA_NORMAL",
                               "FCP",
                               "PST_RET",
                               "ORIGEM",
                               "COD_BENEFICIO",
                               "MOTIVO_DESONERACAO",
                               "ALIQ_DESON",
                               "ICMS_DIFERIDO",
                               "TRIBUTACAO_MONOFASICA",
                               "ISSQN",
                               "FK_LCP",
                               "COMBUSTIVEL",
                               "ANP",
                               "PBIO",
                               "GLP",
                               "GNN",
                               "GNI",
                               "CST_IBS_CBS",
                               "CST_IS",
                               "CST_IBS_DEVOL",
                               "CST_IBS_EXTERIOR",
                               "CST_IBSCBS_MONO",
                               "CCLASSTRIB",
                               "REGRA_RTC",
                               "SUJEITO_IS",
                               "ALIQ_CBS",
                               "ALIQ_IBS_UF",
                               "ALIQ_IBS_MUN",
                               "ALIQ_IS",
                               "RED_IBS_PERC",
                               "DIF_IBS_PERC",
                               "CRED_PRES_CBS_PERC",
                               "CRED_PRES_IBS_PERC",
                               "PERC_RED_ALIQ_IBS",
                               "PERC_RED_ALIQ_CBS",
                               "IND_MONOFASICO_IBSCBS",
                               "ALIQ_MONOFASICA_IBS_UF",
                               "ALIQ_MONOFASICA_IBS_MUN",
                               "ALIQ_MONOFASICA_CBS",
                               "AD_REM_IBS_UF",
                               "AD_REM_IBS_MUN",
                               "AD_REM_CBS",
                               "IND_BEM_CAPITAL",
                               "IND_FUNDO_ESTABILIZACAO",
                               "UNIDADE_TRIBUTAVEL",
                               "FATOR_CONV_TRIBUTAVEL",
                               "VIGENCIA_INI",
                               "VIGENCIA_FIM",
                               "OBS_TRIBUT_REFORMA"};
    return c;
}

// Copies the tax columns of product `origem` into the open record and returns the text to show,
// for success and refusal alike. Nothing is stored: the changes wait in the edit until Gravar.
QString TCadastroProduto::ReplicarTributacao(int origem)
{
    TEditorRegistro& r = *m_linha;
    if (!r.TemLinha()) return u("Abra ou crie um produto antes de replicar a tributação.");
    if (origem == r.Inteiro("CODIGO")) return u("Selecione um produto DIFERENTE do que está em edição.");
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM PRODUTO WHERE CODIGO = ?"), {origem});
    if (origem <= 0 || !q.next()) return u("Produto de origem não encontrado.");
    const QSqlRecord rec = q.record();
    // Edit mode is opened only once the source is known to exist, so a refused request leaves the
    // record as it was.
    if (!r.EmEdicao()) r.Editar();
    int n = 0;
    for (const QString& c : ColunasTributacao()) {
        const int i = rec.indexOf(c);
        // A listed column missing from the source row or from the table is skipped, and the count
        // leaves it out.
        if (i < 0 || !r.ColunaDaTabela(c)) continue;
        // Null values are copied too, so a tax field that is empty in the source replaces one
        // filled in here.
        r.Define(c, q.value(i));
        ++n;
    }
    return u("Tributação replicada do produto ") + QString::number(origem) + QStringLiteral(" (") + QString::number(n) +
           u(" campos). Revise os dados e pressione F5 para salvar.");
}

// ------------------------------------------------------------------------------------------
// Look-up lists

TCadastroProduto::TItens TCadastroProduto::lista(const QString& sql, const QVariantList& params)
{
    // The query must return the stored code first and the shown text second; both are trimmed.
    TItens r;
    QSqlQuery q = m_dados.Executa(sql, params);
    while (q.next()) r.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return r;
}

TCadastroProduto::TItens TCadastroProduto::Unidades()
{
    // The registered units (their abbreviations are the codes products keep) and those products use.
    TItens r;
    // Units are compared in capitals, so "un" from a product and "UN" from the register give a
    // single "UN". The sort comes last because the database ordered the text before this change.
    QStringList vistos;
    for (const auto& [valor, descricao] : lista(QStringLiteral(
             "select trim(codigo), trim(codigo) from unidade "
             "union select distinct trim(unidade), trim(unidade) from produto where unidade is not null")))
        if (!valor.isEmpty() && !vistos.contains(valor.toUpper())) {
            vistos << valor.toUpper();
            r.append({valor.toUpper(), descricao.toUpper()});
        }
    std::sort(r.begin(), r.end());
    return r;
}
TCadastroProduto::TItens TCadastroProduto::Grupos()
{
    // Groups, brands, suppliers and active ingredients are ordered by name, while the tax tables
    // below are ordered by code.
    return lista(QStringLiteral("select codigo, descricao from grupo order by descricao"));
}
TCadastroProduto::TItens TCadastroProduto::Marcas()
{
    return lista(QStringLiteral("select codigo, descricao from marca order by descricao"));
}
TCadastroProduto::TItens TCadastroProduto::Fornecedores()
{
    return lista(QStringLiteral("select codigo, razao from pessoa where forn = 'S' order by razao"));
}
TCadastroProduto::TItens TCadastroProduto::PrincipiosAtivos()
{
    return lista(QStringLiteral("select codigo, descricao from principio_ativo order by descricao"));
}
TCadastroProduto::TItens TCadastroProduto::CSOSN()
{
    return lista(QStringLiteral("select codigo, descricao from csosn order by 1"));
}
TCadastroProduto::TItens TCadastroProduto::PisCofins()
{
    return lista(QStringLiteral("select codigo, descricao from CTS_PIS_COFINS order by 1"));
}
TCadastroProduto::TItens TCadastroProduto::Ipi()
{
    return lista(QStringLiteral("select codigo, descricao from CST_IPI order by 1"));
}
TCadastroProduto::TItens TCadastroProduto::Desoneracoes()
{
    return lista(QStringLiteral("select codigo, descricao from motivo_desoneracao order by 1"));
}
TCadastroProduto::TItens TCadastroProduto::ClassificacoesReforma()
{
    // Distinct, because the same classification can occur in more than one row of the table.
    return lista(QStringLiteral("select distinct cclasstrib, nome_cclasstrib from cclasstrib_oficial "
                                "where cclasstrib is not null order by cclasstrib"));
}

QString TCadastroProduto::DescricaoNCM(const QString& ncm)
{
    const QString c = ncm.trimmed();
    // Just a complete eight-character code is looked up; a partly typed one gives an empty text
    // without a query.
    if (c.size() != 8) return {};
    return m_dados
        .Valor(QStringLiteral("select descricao from ibpt where "
                              "char_length(codigo) = 8 and codigo = ?"),
               {c})
        .toString()
        .trimmed();
}

// Returns the price history of the open product, newest first, as date, price with a decimal
// comma, and user. CODIGO breaks ties between changes with the same date. A record without a code
// gives an empty list.
QList<QStringList> TCadastroProduto::UltimosPrecos()
{
    QList<QStringList> r;
    const int codigo = m_linha->Inteiro(QStringLiteral("CODIGO"));
    if (codigo <= 0) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DT_ULTIMO_PRECO, ULTIMO_PRECO, USUARIO FROM "
                                                 "PROD_ULTIMOS_PRECOS "
                                                 "WHERE FKPRODUTO = ? ORDER BY DT_ULTIMO_PRECO DESC, CODIGO DESC"),
                                  {codigo});
    while (q.next())
        r.append({q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                  Currency::fromVariant(q.value(1)).toString(2).replace(QLatin1Char('.'), QLatin1Char(',')),
                  q.value(2).toString().trimmed()});
    return r;
}

const QStringList& TCadastroProduto::Tipos()
{
    // The entries for resale goods and services reuse the constants that NovoRegistro and
    // ServicoClicado store, so a type set by code matches an entry of the list.
    static const QStringList t{u(kTipoRevenda),
                               u("01-MATÉRIA PRIMA "),
                               u("02-EMBALAGEM"),
                               u("03-PRODUTO EM PROCESSO"),
                               u("04-PRODUTO ACABADO"),
                               u("05-SUBPRODUTO"),
                               u("06-PRODUTO INTERMEDIÁRIO"),
                               u("07-MATERIAL DE USO/CONSUMO"),
                               u("08-ATIVO IMOBILIZADO"),
                               u(kTipoServico),
                               u("10-OUTROS INSUMOS"),
                               u("99-OUTROS")};
    return t;
}

const QStringList& TCadastroProduto::OrdensTouch()
{
    // The letters A to Z without W, then the numbers 1 to 100: 25 + 100 = 125 entries, built once.
    static const QStringList o = [] {
        QStringList r;
        for (char c = 'A'; c <= 'Z'; ++c)
            if (c != 'W') r << QString(QLatin1Char(c));
        for (int i = 1; i <= 100; ++i) r << QString::number(i);
        return r;
    }();
    return o;
}
