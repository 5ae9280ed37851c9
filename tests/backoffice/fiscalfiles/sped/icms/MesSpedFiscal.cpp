/*
 * Fills a test database with one company and its March 2025 for the SPED Fiscal tests.
 * SemeiaEmpresa writes the company, its settings and its accountant; SemeiaMarco2025 writes
 * registrations first and then the purchases, notes and payments that refer to them by fixed
 * codes. Small local helpers turn short literals into bound INSERT statements and pass amounts as
 * text, so no binary floating-point value is involved. Both public functions end with a commit.
 * Document totals are typed by hand beside their items, so changing an item means changing its
 * header and the expected figures too.
 */
#include "tests/backoffice/fiscalfiles/sped/icms/MesSpedFiscal.h"

#include "common/dados/Dados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "tests/support/db/BancoTeste.h"

namespace spedfiscal {

namespace {

// A null that still carries the string type, so it binds as SQL NULL rather than as an empty text.
QVariant nulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// The key is built from the note's own data and a fixed hour of 10:00, with no clock or random
// value added here. The number is also mixed into the 12345678 argument: note 1001 passes
// 12346679, so two notes of a series differ there as well.
QString chave(const QString& cnpj, int modelo, int serie, int numero, const QDate& dia)
{
    return FiscDFeUtil::GerarChaveAcesso(35, QDateTime(dia, QTime(10, 0)), cnpj, serie, numero, 1, 12345678 + numero, modelo);
}

// A null `ie` is stored as NULL. Only `razao` is read as UTF-8, which the accented names need; the
// other texts go through Latin-1 and should stay plain ASCII. This is a plain INSERT, so seeding
// the same code twice would collide or double the person.
void pessoa(TDados& d, int codigo, const char* razao, const char* cnpj, const char* ie, int codmun, const char* endereco,
            const char* adm = "N")
{
    d.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, CODMUN, ENDERECO, NUMERO, BAIRRO, ADM) "
                             "VALUES (?, ?, ?, ?, ?, ?, '10', 'CENTRO', ?)"),
              {codigo, QString::fromUtf8(razao), QString::fromLatin1(cnpj), ie ? QVariant(QString::fromLatin1(ie)) : nulo(),
               codmun, QString::fromLatin1(endereco), QString::fromLatin1(adm)});
}

void produto(TDados& d, int codigo, const char* descricao, const char* unidade, const char* custo, const char* barra)
{
    // The row has to exist before the UPDATE below, which would otherwise change nothing and raise
    // no error. The UPDATE then sets unit, cost, tax codes and bar code to known values even if
    // the product was there before.
    testsupport::GarantirProduto(d, codigo, QString::fromUtf8(descricao));
    d.Executa(QStringLiteral("UPDATE PRODUTO SET UNIDADE = ?, PR_CUSTO = ?, CSTICMS = '00', CSOSN = '102', ALIQ_ICM = 18, "
                             "ORIGEM = 0, TIPO = '00-MERCADORIA', NCM = '22030000', EMPRESA = ?, CODBARRA = ? WHERE CODIGO = ?"),
              {QString::fromLatin1(unidade), QString::fromLatin1(custo), kEmpresa, QString::fromLatin1(barra), codigo});
}

// Filled by position in the calls below, so the order of the fields is part of the contract:
// moving one silently shifts the amounts of the purchases. `numero` comes last, after the six
// amounts.
struct Compra
{
    int id, fornecedor;
    QDate entrada;
    const char *status, *subtotal, *total, *baseIcm, *totalIcm, *baseSt, *totalSt;
    int numero;
};

// `cnpjFornecedor` is the supplier's number in digits only, unlike the punctuated form stored in
// PESSOA; the two must name the same supplier. The series '1' and model '55' in the SQL must also
// match the 1 and 55 given to chave(). One date serves as both issue and entry.
void compra(TDados& d, const Compra& c, const char* cnpjFornecedor)
{
    d.Executa(QStringLiteral("INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, CHAVE, "
                             "DTEMISSAO, DTENTRADA, SUBTOTAL, TOTAL, BASE_ICM, TOTAL_ICM, BASE_ST, TOTAL_ST, DESCONTO, FRETE, "
                             "SEGURO, DESPESAS, TOTAL_IPI) VALUES (?, ?, ?, '55', ?, 'S', '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"),
              {c.id, c.fornecedor, kEmpresa, QString::fromLatin1(c.status), QString::number(c.numero),
               chave(QString::fromLatin1(cnpjFornecedor), 55, 1, c.numero, c.entrada), c.entrada, c.entrada,
               QString::fromLatin1(c.subtotal), QString::fromLatin1(c.total), QString::fromLatin1(c.baseIcm),
               QString::fromLatin1(c.totalIcm), QString::fromLatin1(c.baseSt), QString::fromLatin1(c.totalSt)});
}

struct ItemCompra
{
    int id, compra, item, produto;
    const char *qtd, *vlItem, *cfop, *cst, *base, *aliq, *icms, *baseSt, *vlSt;
};

// Some values are bound more than once: the quantity also fills E_MEDIO, and the item value is
// also the PIS and COFINS base. The two contributions are computed here and rounded to cents: an
// item of 1000.00 gets 16.50 at 1.65% and 76.00 at 7.6%. The rates in the SQL text and the factors
// in the bindings have to change together.
void itemCompra(TDados& d, const ItemCompra& i)
{
    d.Executa(QStringLiteral("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO, VL_ITEM, CFOP, CST_ICM, "
                             "BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, ALIQ_ST, VL_ST, CST_PIS, BASE_PIS, ALIQ_PIS, VL_PIS, "
                             "CST_COF, BASE_COF, ALIQ_COF, VL_COF, DESCONTO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 18, ?, '01', ?, 1.65, ?, '01', ?, 7.6, ?, 0)"),
              {i.id, i.compra, i.item, i.produto, QString::fromLatin1(i.qtd), QString::fromLatin1(i.qtd),
               QString::fromLatin1(i.vlItem), QString::fromLatin1(i.cfop), QString::fromLatin1(i.cst),
               QString::fromLatin1(i.base), QString::fromLatin1(i.aliq), QString::fromLatin1(i.icms),
               QString::fromLatin1(i.baseSt), QString::fromLatin1(i.vlSt), QString::fromLatin1(i.vlItem),
               (Currency::fromVariant(QString::fromLatin1(i.vlItem)) * *Currency::parse(QStringLiteral("0.0165"))).roundCents().toString(2),
               QString::fromLatin1(i.vlItem),
               (Currency::fromVariant(QString::fromLatin1(i.vlItem)) * *Currency::parse(QStringLiteral("0.076"))).roundCents().toString(2)});
}

} // namespace

void SemeiaEmpresa(TDados& d, int crt)
{
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, CIDADE, ID_CIDADE, CEP, "
                             "ENDERECO, NUMERO, BAIRRO, FONE, EMAIL, CRT) VALUES (?, 'LOJA MODELO COMÉRCIO LTDA', 'LOJA MODELO', "
                             "'11.222.333/0001-81', '110.042.490.114', 'SP', 'SAO PAULO', 3550308, '01310100', 'AVENIDA PAULISTA', "
                             "'1000', 'BELA VISTA', '(11) 3222-1111', 'loja@modelo.com.br', ?) MATCHING (CODIGO)"),
              {kEmpresa, crt});
    // The settings are inserted plainly, not matched by key, so the table is emptied first. That
    // keeps a repeated call from leaving two rows, but it also removes the settings of other
    // companies.
    d.Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
    d.Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, IND_EXP, IND_CCRF, IND_COMB, IND_USINA, "
                             "IND_VA, IND_EE, IND_CART, IND_FORM, IND_AER, CONFIG_1601, COD_REGIME_TRIBUTARIO, COD_REC_DEB_ICMS) "
                             "VALUES (?, 'A', 'C', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'A', 'R', '046-2')"),
              {kEmpresa});
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, CEP, ENDERECO, NUMERO, BAIRRO, FONE, EMAIL, "
                             "COD_MUN, UF, FK_EMPRESA) VALUES (1, 'MARIA CONTADORA', '52998224725', 'SP123456O7', '01310100', "
                             "'RUA AUGUSTA', '50', 'CONSOLACAO', '1132221111', 'maria@contab.com.br', 3550308, 'SP', ?) "
                             "MATCHING (CODIGO)"),
              {kEmpresa});
    d.Commit();
}

void SemeiaMarco2025(TDados& d)
{
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE') MATCHING (CODIGO)"));
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('CX', 'CAIXA') MATCHING (CODIGO)"));
    // These are the two codes that the NF-e headers below carry: 5102 as an exit and 1202 as an
    // entry. UPDATE OR INSERT lets the rows exist already.
    for (auto [cfop, tipo] : {std::pair{5102, "S"}, std::pair{1202, "E"}})
        d.Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO) VALUES (?, 'OPERACAO', ?) MATCHING (CODIGO)"),
                  {cfop, QString::fromLatin1(tipo)});
    pessoa(d, 10, "FORNECEDOR SÃO PAULO LTDA", "11.444.777/0001-61", "123456789110", 3550308, "RUA A");
    pessoa(d, 11, "FORNECEDOR RIO LTDA", "04.252.011/0001-10", "12345678", 3304557, "RUA B");
    // The customer's CPF goes into the CNPJ column, and there is no state registration.
    pessoa(d, 20, "CLIENTE PESSOA FÍSICA", "123.456.789-09", nullptr, 3550308, "AV C");
    // The "S" marks this person as a card acquirer through ADM. Its CNPJ without punctuation is
    // the REDECNPJ of the card payments at the end.
    pessoa(d, 30, "ADQUIRENTE SA", "01.027.058/0001-91", nullptr, 3550308, "AV D", "S");
    produto(d, 100, "CERVEJA LATA 350ML", "UN", "10.00", "7891234500014");
    produto(d, 101, "REFRIGERANTE 2L", "UN", "5.00", "SEM GTIN");
    produto(d, 102, "ÁGUA MINERAL 500ML", "UN", "1.00", "7891234500021");

    // February: stock of product 100 (20 units at 10.00).
    compra(d, {1, 10, QDate(2025, 2, 10), "F", "200.00", "200.00", "0", "0", "0", "0", 900}, "11444777000161");
    // 20 units for 200.00 give the cost of 10.00 each. The purchase is dated before kIni, so it
    // counts as opening stock, and its ICMS is zero so that it adds no credit.
    itemCompra(d, {1, 1, 1, 100, "20", "200.00", "1102", "00", "0", "0", "0", "0", "0"});

    // March purchases: ICMS credit 180.00 and ST 30.00 in São Paulo; ST 12.00 from Rio.
    compra(d, {2, 10, QDate(2025, 3, 5), "F", "1500.00", "1530.00", "1000.00", "180.00", "200.00", "30.00", 1001},
           "11444777000161");
    // The items sum to the header: 1000.00 + 500.00 = 1500.00, and 30.00 of ST makes the total
    // 1530.00. This item alone carries the 180.00 of ICMS credit, the next one alone the ST.
    itemCompra(d, {2, 2, 1, 100, "100", "1000.00", "1102", "00", "1000.00", "18", "180.00", "0", "0"});
    itemCompra(d, {3, 2, 2, 101, "100", "500.00", "1403", "10", "0", "0", "0", "200.00", "30.00"});
    compra(d, {3, 11, QDate(2025, 3, 7), "F", "120.00", "132.00", "0", "0", "80.00", "12.00", 2001}, "04252011000110");
    // 120 units at 1.00, plus 12.00 of ST, give the total of 132.00. The CFOP begins with 2
    // because the supplier is in another state.
    itemCompra(d, {4, 3, 1, 102, "120", "120.00", "2403", "10", "0", "0", "0", "80.00", "12.00"});

    // Own NF-e: a customer's return (entry) and a sale with ST (exit).
    auto nfe = [&](int codigo, int numero, const QDate& dia, int cfop, const char* mov, const char* total, const char* sub,
                   const char* base, const char* icms, const char* baseSt, const char* st) {
        // The company issues these notes itself, so the key uses kCnpj and not a supplier's
        // number. The customer is fixed at 20. `total` comes before `sub` in the parameters:
        // swapping them would still compile.
        d.Executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, CHAVE, "
                                 "SITUACAO, DATA_EMISSAO, CFOP, MOVIMENTO, TOTAL, SUBTOTAL, DESCONTO, BASEICMS, TOTALICMS, BASE_ST, "
                                 "TOTAL_ST, TOTAL_IPI, FRETE, SEGURO, DESPESAS) VALUES (?, 20, ?, ?, '55', '1', ?, ?, '2', ?, ?, ?, ?, ?, "
                                 "0, ?, ?, ?, ?, 0, 0, 0, 0)"),
                  {codigo, kEmpresa, kEmpresa, numero, chave(kCnpj, 55, 1, numero, dia), dia, cfop, QString::fromLatin1(mov),
                   QString::fromLatin1(total), QString::fromLatin1(sub), QString::fromLatin1(base), QString::fromLatin1(icms),
                   QString::fromLatin1(baseSt), QString::fromLatin1(st)});
    };
    auto itemNfe = [&](int codigo, int nota, int item, int produtoCod, const char* qtd, const char* total, const char* cfop,
                       const char* cst, const char* base, const char* icms, const char* baseSt, const char* st) {
        d.Executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, UNIDADE, TOTAL, DESCONTO, CFOP, CST, "
                                 "BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, BASE_ICMS_ST, ALIQ_ICMS_ST, VALOR_ICMS_ST, CST_PIS, "
                                 "BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, "
                                 "VALOR_COFINS_ICMS, VALOR_IPI, FRETE, SEGURO, DESPESAS) VALUES (?, ?, ?, ?, ?, 'UN', ?, 0, ?, ?, ?, "
                                 "18, ?, ?, 18, ?, '01', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                  {codigo, nota, item, produtoCod, QString::fromLatin1(qtd), QString::fromLatin1(total), QString::fromLatin1(cfop),
                   QString::fromLatin1(cst), QString::fromLatin1(base), QString::fromLatin1(icms), QString::fromLatin1(baseSt),
                   QString::fromLatin1(st)});
    };
    // The return has no ICMS, so the month's credits stay at the 180.00 of the purchase.
    nfe(1, 501, QDate(2025, 3, 8), 1202, "E", "100.00", "100.00", "0", "0", "0", "0");
    itemNfe(1, 1, 1, 100, "10", "100.00", "1202", "00", "0", "0", "0", "0");
    // 5000.00 + 400.00 of goods make 5400.00, and 100.00 of ST makes 5500.00. The ICMS is 18% of
    // the 5000.00 of the first item; the second carries the ST alone.
    nfe(2, 502, QDate(2025, 3, 10), 5102, "S", "5500.00", "5400.00", "5000.00", "900.00", "500.00", "100.00");
    itemNfe(2, 2, 1, 100, "500", "5000.00", "5102", "00", "5000.00", "900.00", "0", "0");
    itemNfe(3, 2, 2, 102, "400", "400.00", "5403", "10", "0", "0", "500.00", "100.00");

    // NFC-e: two authorised (one of product 102 sold in boxes) and a cancelled one.
    auto nfce = [&](int codigo, const QDate& dia, const char* situacao, const char* total, const char* base, const char* icms) {
        // `codigo` doubles as the note number, and `total` fills both TOTAL and SUBTOTAL, as there
        // is no discount.
        d.Executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, CHAVE, "
                                 "SITUACAO, DATA_EMISSAO, TOTAL, SUBTOTAL, DESCONTO, BASEICMS, TOTALICMS, TOTALICMSPIS, "
                                 "TOTALICMSCOFINS) VALUES (?, 0, ?, ?, '65', '1', ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0)"),
                  {codigo, kEmpresa, kEmpresa, codigo, chave(kCnpj, 65, 1, codigo, dia), QString::fromLatin1(situacao), dia,
                   QString::fromLatin1(total), QString::fromLatin1(total), QString::fromLatin1(base), QString::fromLatin1(icms)});
    };
    auto itemNfce = [&](int codigo, int nota, int produtoCod, const char* qtd, const char* unidade, const char* total,
                        const char* icms) {
        // ITEM is fixed at 1, so this helper suits notes with a single item. `total` is bound
        // three times: item value, item total and ICMS base.
        d.Executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, UNIDADE, VALOR_ITEM, TOTAL, "
                                 "VDESCONTO, CFOP, CST, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_PIS) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 0, "
                                 "'5102', '00', ?, 18, ?, '01')"),
                  {codigo, nota, produtoCod, QString::fromLatin1(qtd), QString::fromLatin1(unidade), QString::fromLatin1(total),
                   QString::fromLatin1(total), QString::fromLatin1(total), QString::fromLatin1(icms)});
    };
    nfce(1, QDate(2025, 3, 15), "T", "1600.00", "1600.00", "288.00");
    itemNfce(1, 1, 100, "160", "UN", "1600.00", "288.00");
    // 18% of 1258.67 is 226.5606, stored as 226.56; this amount brings the debits to 1,414.56. The
    // item is sold in CX while product 102 is registered in UN.
    nfce(2, QDate(2025, 3, 16), "T", "1258.67", "1258.67", "226.56");
    itemNfce(2, 2, 102, "2", "CX", "1258.67", "226.56");
    // Cancelled, so its 9.00 of ICMS is not among the debits; counting it would give 1,423.56.
    nfce(3, QDate(2025, 3, 17), "C", "50.00", "50.00", "9.00");
    itemNfce(3, 3, 100, "5", "UN", "50.00", "9.00");

    // Card payments of the month through the acquirer.
    for (auto [codigo, valor] : {std::pair{1, "150.00"}, std::pair{2, "50.00"}}) {
        // `codigo` is the sale, its single payment and part of the date: sale 1 falls on 11 March
        // and sale 2 on 12 March. The sale row goes in before the payment that refers to it.
        d.Executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, DATA_EMISSAO, FKEMPRESA, SITUACAO) VALUES (?, ?, ?, 'F')"),
                  {codigo, QDate(2025, 3, 10 + codigo), kEmpresa});
        d.Executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR, FEZ_TEF, REDECNPJ) "
                                 "VALUES (?, ?, 'C', ?, 'S', '01027058000191')"),
                  {codigo, codigo, QString::fromLatin1(valor)});
    }
    d.Commit();
}

} // namespace spedfiscal
