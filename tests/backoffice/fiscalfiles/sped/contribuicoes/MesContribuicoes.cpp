/*
 * Builds a fixed month of fiscal data through the open TDados handle, so that report totals can be
 * checked by hand. Small file-local helpers each write one row, filling most columns with
 * constants and taking as arguments just what differs between cases. SemeiaCadastros has to run
 * first, because the documents of SemeiaMarco2025 refer to its companies, people and products by
 * literal code. The documents are plain INSERTs with fixed keys, so the month is meant to be
 * seeded once per database. Each of the two public functions ends with its own commit.
 */
#include "tests/backoffice/fiscalfiles/sped/contribuicoes/MesContribuicoes.h"

#include "common/dados/Dados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "tests/support/db/BancoTeste.h"

namespace spedcontrib {

namespace {

// Decodes as UTF-8 because the seeded names carry accents, such as "SÃO PAULO", which a Latin-1
// reading would garble.
QString S(const char* t)
{
    return QString::fromUtf8(t);
}

// The result depends on the arguments alone: the time is fixed at 10:00 and the numeric code is
// derived from the document number, so 701 gives 12346379. Repeated runs therefore produce the
// same key for the same document. The CNPJ passed in here is digits only, unlike the punctuated
// form stored in EMPRESA.
QString chave(const QString& cnpj, int uf, int modelo, int numero, const QDate& dia)
{
    return FiscDFeUtil::GerarChaveAcesso(uf, QDateTime(dia, QTime(10, 0)), cnpj, 1, numero, 1, 12345678 + numero, modelo);
}

void empresa(TDados& d, int codigo, const char* razao, const QString& cnpj, const char* ie, const char* uf, int cidade)
{
    // MATCHING (CODIGO) overwrites a company that already exists under this code, so leftovers in
    // the listed columns don't survive.
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, CIDADE, ID_CIDADE, CEP, "
                             "ENDERECO, NUMERO, BAIRRO, FONE, EMAIL, CRT) VALUES (?, ?, 'LOJA', ?, ?, ?, 'CIDADE', ?, '01310100', "
                             "'AVENIDA PAULISTA', '1000', 'BELA VISTA', '1132221111', 'loja@modelo.com.br', 3) MATCHING (CODIGO)"),
              {codigo, S(razao), cnpj, S(ie), S(uf), cidade});
}

// The regime letter follows from the first character of incTrib: "2" stores "P", and anything
// else, such as "1", stores "R". The pointer is dereferenced, so it must not be null.
void config(TDados& d, int empresa, const char* incTrib, const char* regCum)
{
    d.Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, IND_CART, COD_REGIME_TRIBUTARIO, "
                             "COD_INC_TRIB, IND_APRO_CRED, COD_TIPO_CONT, IND_REG_CUM) VALUES (?, 'A', 'C', 'N', ?, ?, '1', '1', ?)"),
              {empresa, QString::fromLatin1(*incTrib == '2' ? "P" : "R"), S(incTrib), S(regCum)});
}

void pessoa(TDados& d, int codigo, const char* razao, const char* cnpj, int codmun)
{
    d.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CODMUN, ENDERECO, NUMERO, BAIRRO, ADM) "
                             "VALUES (?, ?, ?, ?, 'RUA A', '10', 'CENTRO', 'N')"),
              {codigo, S(razao), S(cnpj), codmun});
}

void produto(TDados& d, int codigo, const char* descricao, const char* unidade, const char* natureza)
{
    // The row has to exist before the UPDATE below, which would otherwise match nothing and leave
    // the tax columns unset without an error.
    testsupport::GarantirProduto(d, codigo, S(descricao));
    // A null natureza is bound as a typed null, so both nature columns become SQL NULL rather than
    // an empty text. The same value goes to PIS and COFINS.
    d.Executa(QStringLiteral("UPDATE PRODUTO SET UNIDADE = ?, CSTICMS = '00', ALIQ_ICM = 18, ORIGEM = 0, TIPO = '00-MERCADORIA', "
                             "NCM = '22030000', CODBARRA = 'SEM GTIN', NAT_REC_PIS = ?, NAT_REC_COFINS = ? WHERE CODIGO = ?"),
              {S(unidade), natureza ? QVariant(S(natureza)) : QVariant(QMetaType(QMetaType::QString)),
               natureza ? QVariant(S(natureza)) : QVariant(QMetaType(QMetaType::QString)), codigo});
}

// The codigo serves as primary key, as document number and as input to the access key, so NFC-e
// numbers are unique across companies too. Amounts travel as decimal text, which keeps binary
// rounding out of the seed.
void nfce(TDados& d, int codigo, int emp, const QString& cnpj, int uf, const QDate& dia, const char* situacao, const char* total)
{
    d.Executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, CHAVE, "
                             "SITUACAO, DATA_EMISSAO, TOTAL, SUBTOTAL, DESCONTO, BASEICMS, TOTALICMS, TOTALICMSPIS, "
                             "TOTALICMSCOFINS) VALUES (?, 0, ?, ?, '65', '1', ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)"),
              {codigo, emp, emp, codigo, chave(cnpj, uf, 65, codigo, dia), S(situacao), dia, S(total), S(total)});
}

void itemNfce(TDados& d, int codigo, int nota, int item, int produto, const char* total, const char* cfop, const char* cstPis)
{
    d.Executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, UNIDADE, VALOR_ITEM, TOTAL, "
                             "VDESCONTO, CFOP, CST, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_PIS) VALUES (?, ?, ?, ?, 1, 'UN', ?, ?, 0, "
                             "?, '00', 0, 0, 0, ?)"),
              {codigo, nota, item, produto, S(total), S(total), S(cfop), S(cstPis)});
}

// Unlike nfce, the number is separate from the key and the status is always '2'. The customer is
// fixed to person 20, and the header CFOP stays 5102 whatever the items carry.
void nfe(TDados& d, int codigo, int emp, const QString& cnpj, int uf, int numero, const QDate& dia, const char* total)
{
    d.Executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, CHAVE, "
                             "SITUACAO, DATA_EMISSAO, CFOP, MOVIMENTO, TOTAL, SUBTOTAL, DESCONTO, BASEICMS, TOTALICMS, BASE_ST, "
                             "TOTAL_ST, TOTAL_IPI, FRETE, SEGURO, DESPESAS) VALUES (?, 20, ?, ?, '55', '1', ?, ?, '2', ?, 5102, 'S', "
                             "?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
              {codigo, emp, emp, numero, chave(cnpj, uf, 55, numero, dia), dia, S(total), S(total)});
}

// CST_PIS is fixed to '01' with zero bases and rates, so this helper can only produce taxed items
// without a rate; other CSTs go through itemNfce.
void itemNfe(TDados& d, int codigo, int nota, int item, int produto, const char* total, const char* cfop)
{
    d.Executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, UNIDADE, TOTAL, DESCONTO, CFOP, CST, "
                             "BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, BASE_ICMS_ST, ALIQ_ICMS_ST, VALOR_ICMS_ST, CST_PIS, "
                             "BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, "
                             "VALOR_COFINS_ICMS, VALOR_IPI, FRETE, SEGURO, DESPESAS) VALUES (?, ?, ?, ?, 1, 'UN', ?, 0, ?, '00', 0, "
                             "0, 0, 0, 0, 0, '01', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
              {codigo, nota, item, produto, S(total), S(cfop)});
}

} // namespace

void SemeiaCadastros(TDados& d)
{
    empresa(d, kMatriz, "LOJA MODELO COMÉRCIO LTDA", QStringLiteral("11.222.333/0001-81"), "110042490114", "SP", 3550308);
    empresa(d, kFilial, "LOJA MODELO FILIAL RIO", QStringLiteral("11.222.333/0002-62"), "12345678", "RJ", 3304557);
    empresa(d, kCumulativa, "MERCADO PRESUMIDO LTDA", QStringLiteral("44.555.666/0001-81"), "110042490114", "SP", 3550308);
    // Clears the settings of every company, since config inserts without matching. Afterwards only
    // the head office and the cumulative company have a row; the branch has none.
    d.Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
    config(d, kMatriz, "1", "1");
    config(d, kCumulativa, "2", "1");
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, CEP, ENDERECO, NUMERO, BAIRRO, FONE, EMAIL, "
                             "COD_MUN, UF, FK_EMPRESA) VALUES (1, 'MARIA CONTADORA', '52998224725', 'SP123456O7', '01310100', "
                             "'RUA AUGUSTA', '50', 'CONSOLACAO', '1132221111', 'maria@contab.com.br', 3550308, 'SP', 1) "
                             "MATCHING (CODIGO)"));
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE') MATCHING (CODIGO)"));
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO) VALUES (5102, 'VENDA', 'S') MATCHING (CODIGO)"));
    pessoa(d, 10, "FORNECEDOR SÃO PAULO LTDA", "11.444.777/0001-61", 3550308);
    pessoa(d, 20, "CLIENTE JOSÉ AÇÚCAR", "04.252.011/0001-10", 3304557);
    produto(d, 100, "CERVEJA LATA 350ML", "UN", nullptr);
    produto(d, 101, "REFRIGERANTE 2L", "UN", nullptr);
    produto(d, 102, "ÁGUA MINERAL 500ML", "UN", nullptr);
    // The one product with its own nature. Product 104 is also sold under CST 04 but has null
    // here, which separates the two lookups.
    produto(d, 103, "ÓLEO MONOFÁSICO", "UN", "201");
    produto(d, 104, "PNEU MONOFÁSICO", "UN", nullptr);
    produto(d, 105, "ADUBO ALÍQUOTA ZERO", "UN", nullptr);
    // CST 04 without a default nature; CST 06 keeps its default row ("101").
    d.Executa(QStringLiteral("DELETE FROM SPED_NAT_REC_PADRAO WHERE CST = '04'"));
    d.Commit();
}

void SemeiaMarco2025(TDados& d)
{
    const QDate dia(2025, 3, 12);
    // Head office.
    nfce(d, 1, kMatriz, kCnpjMatriz, 35, dia, "T", "600.00");
    itemNfce(d, 1, 1, 1, 100, "600.00", "5102", "01");
    nfce(d, 2, kMatriz, kCnpjMatriz, 35, dia, "T", "100.00");
    itemNfce(d, 2, 2, 1, 103, "100.00", "5405", "04");
    // If this note were counted, the taxed base would rise from 1,000.00 to 1,050.00.
    nfce(d, 3, kMatriz, kCnpjMatriz, 35, dia, "C", "50.00");
    itemNfce(d, 3, 3, 1, 100, "50.00", "5102", "01");
    nfe(d, 1, kMatriz, kCnpjMatriz, 35, 701, dia, "70.00");
    itemNfe(d, 1, 1, 1, 101, "70.00", "0000");
    // The access key is built from the CNPJ of supplier 10, not the head office's, because the
    // supplier issues the note.
    d.Executa(QStringLiteral("INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, CHAVE, "
                             "DTEMISSAO, DTENTRADA, SUBTOTAL, TOTAL, BASE_ICM, TOTAL_ICM, BASE_ST, TOTAL_ST, DESCONTO, FRETE, "
                             "SEGURO, DESPESAS, TOTAL_IPI) VALUES (1, 10, ?, '55', 'F', 'S', '1', '900', ?, ?, ?, 500, 500, 0, 0, 0, "
                             "0, 0, 0, 0, 0, 0)"),
              {kMatriz, chave(QStringLiteral("11444777000161"), 35, 55, 900, dia), dia, dia});
    // Here the tax is stored ready-made, unlike on the sales: 500.00 at 1.65% is 8.25 and at 7.6%
    // is 38.00.
    d.Executa(QStringLiteral("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO, VL_ITEM, CFOP, CST_ICM, "
                             "BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, ALIQ_ST, VL_ST, CST_PIS, BASE_PIS, ALIQ_PIS, VL_PIS, "
                             "CST_COF, BASE_COF, ALIQ_COF, VL_COF, DESCONTO) VALUES (1, 1, 1, 100, 50, 50, 500.00, '1102', '00', 0, "
                             "0, 0, 0, 0, 0, '01', 500.00, 1.65, 8.25, '01', 500.00, 7.6, 38.00, 0)"));
    // Branch.
    nfe(d, 2, kFilial, kCnpjFilial, 33, 801, dia, "450.00");
    itemNfe(d, 2, 2, 1, 102, "50.00", "0000");
    itemNfe(d, 3, 2, 2, 101, "400.00", "5102");
    nfce(d, 4, kFilial, kCnpjFilial, 33, dia, "T", "50.00");
    itemNfce(d, 4, 4, 1, 104, "30.00", "5405", "04");
    itemNfce(d, 5, 4, 2, 105, "20.00", "5102", "06");
    // The cumulative company.
    nfce(d, 5, kCumulativa, kCnpjCumulativa, 35, dia, "T", "200.00");
    itemNfce(d, 6, 5, 1, 100, "200.00", "5102", "01");
    nfce(d, 6, kCumulativa, kCnpjCumulativa, 35, dia, "T", "80.00");
    // Product 103 brings its nature "201" along, so this company's CST 04 sale has one, unlike the
    // branch's 30.00 item.
    itemNfce(d, 7, 6, 1, 103, "80.00", "5405", "04");
    d.Commit();
}

} // namespace spedcontrib
