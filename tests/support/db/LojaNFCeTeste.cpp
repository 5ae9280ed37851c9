/*
 * Seeds a database with the linked rows a checkout needs and points the data module at them. The
 * two row helpers only insert, leaving the commit to their caller; CriarLojaNFCe commits once
 * after all rows and then sets the session fields and opens the company and terminal. It uses
 * plain inserts with fixed codes, so it is meant for a fresh copy of the model database.
 */
#include "tests/support/db/LojaNFCeTeste.h"

namespace testsupport {

// The type letter is stored twice, as TIPO and as the shortcut ATALHO, so methods sharing a letter
// would also share a shortcut. Each method has one instalment and no fee.
void FormaDePagamento(TDados& dados, int codigo, const char* descricao, const char* tipo, const char* geracr)
{
    dados.Executa(
        QStringLiteral(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO, PARCELAS, INTERVALO, "
            "DIAS, TAXA) VALUES (?, ?, ?, ?, 'S', ?, 1, 0, 0, 0)"),
        {codigo, QString::fromUtf8(descricao), QString::fromLatin1(tipo), QString::fromLatin1(geracr),
         QString::fromLatin1(tipo)});
}

// Inserts an active product priced at 10 with 100 in both stock columns. CSTICMS is the origin
// followed by the last two characters of cst: origin "1" with "060" gives "160", and "60" gives
// the same.
void ProdutoDaLoja(TDados& dados, int codigo, const char* descricao, const char* barra, const char* ncm,
                   const char* cfop, const char* origem, const char* cst)
{
    dados.Executa(
        QStringLiteral(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, UNIDADE, NCM, "
            "CFOP, ORIGEM, CSTICMS, CSOSN, CSTS, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, GRADE, SERIAL, COMPOSICAO, FABRICADO, SERVICO, "
            "PR_CUSTO, E_MEDIO) "
            "VALUES (?, ?, 1, 'S', 10, 100, 100, ?, 'UN', ?, ?, ?, ?, '102', '01', 18, 0.65, 3, 'N', 'N', 'N', 'N', 'N', 1, 1)"),
        {codigo, QString::fromUtf8(descricao), QString::fromLatin1(barra), QString::fromLatin1(ncm),
         QString::fromLatin1(cfop), QString::fromLatin1(origem),
         QString::fromLatin1(origem) + QString::fromLatin1(cst).right(2)});
}

void CriarLojaNFCe(TDados& dados)
{
    auto exec = [&](const char* sql) { dados.Executa(QString::fromUtf8(sql)); };
    exec(
        "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, UF, ID_UF, CEP, FONE, "
        "CRT, INFORMAR_GTIN, ALIQ_IBS, ALIQ_CBS, OBSNFCE, EXIBE_ESTOQUE_FISCAL, DESCONTO_MAXIMO, ACRESCIMO_MAXIMO, "
        "LANCAR_CARTAO_CR, ID_PLANO_VENDA, ID_PLANO_TAXA_CARTAO, ID_CAIXA_GERAL, TRANSMITIR_CARTAO_AUTO, HABILITA_ACRESCIMO, "
        "PAGAMENTO_DINHEIRO) "
        "VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA TESTE', '11.222.333/0001-81', '110.042.490.114', 'RUA DAS FLORES', '100', "
        "'CENTRO', 3550308, 'SAO PAULO', 'SP', 35, '01001000', '(11) 3333-4444', 3, 'S', 0.1, 0.9, 'Volte sempre', 'N', 0, 0, "
        "'S', 11, 12, 5, 'N', 'S', 'N')");
    // Default customer and seller both point at code 1, the PESSOA and VENDEDORES rows inserted
    // next.
    exec(
        "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO, AMBIENTE, TIPO_APLICATIVO, VERSAODF) "
        "VALUES (1, 1, 1, 1, 'N', 4)");
    exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
    exec("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'JOAO')");
    exec(
        "INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6, CONTINGENCIA, TIPOIMPRESSORA, "
        "NUMERACAO_INICIAL, USAR_NUMERO_INICIAL) VALUES ('CAIXA01', '1', '', 'N', 'N', 'S', 'S', 'S', 'N', '2', '1', 'N')");
    // Clears any methods the model database already holds, so codes 1 to 3 are free and the shop
    // has exactly these three.
    exec("DELETE FROM FORMA_PAGAMENTO");
    FormaDePagamento(dados, 1, "DINHEIRO", "D", "X");
    FormaDePagamento(dados, 2, "CARTAO CREDITO", "C", "R");
    // Debit uses "E" because "D" is already cash.
    FormaDePagamento(dados, 3, "CARTAO DEBITO", "E", "R");
    ProdutoDaLoja(dados, 1, "ARROZ TIPO 1 5KG", "7891234567895", "10063021", "5102", "0", "000");
    // The code must equal the product's NCM for the tax lookup to match. The rates are text with a
    // decimal comma.
    exec(
        "INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('10063021', '13,45', '15,45', '18,00', '0')");
    dados.Commit();
    // The session fields are set after the commit and before the two open calls, which load the
    // rows this session works with. No row is inserted here for cash session 3 or batch 7.
    dados.idEmpresa = 1;
    dados.idUsuario = 1;
    dados.idCaixa = 3;
    dados.Lote = 7;
    dados.TerminalCaixa = true;
    dados.AbreEmpresa();
    dados.AbreTerminalRow();
}

} // namespace testsupport
