#pragma once
// The service-order shop (company 1 in São Paulo under Simples Nacional, customer JOAO with a CPF)
// with the products the billing tests use: a part P (20), a material M (21), a service S (30, LC
// 116 14.01) and a service T (31, LC 116 7.02).
#include "backoffice/os/faturamento/OSFaturamento.h"
#include "tests/support/os/OSTeste.h"

namespace osteste {

class LojaFaturamento : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        for (const char* t : {"NFE_DETALHE", "NFE_MASTER", "NFSE_DETALHE", "NFSE_MASTER", "IBPT"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Executa("UPDATE EMPRESA SET CRT = '1', UF = 'SP', CIDADE = 'SAO PAULO', NFE_SERIE = 1 WHERE CODIGO = 1");
        dados->Executa("UPDATE PESSOA SET CNPJ = '529.982.247-25', UF = 'SP', ISENTO = '1' WHERE CODIGO = 5");
        dados->Executa("UPDATE OS_TIPO SET FATURA_NFE = 'S', FATURA_NFSE = 'S' WHERE CODIGO = 1");
        Produto(20, "PECA P", "5102", "6102", "000", "102", "N");
        Produto(21, "MATERIAL M", "5102", "6102", "000", "102", "N");
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, TIPO, COD_SERVICO_LC116, ALIQ_ISS, "
                       "CNAE_SERVICO, NCM_NBS) VALUES (30, 'SERVICO S', 'S', 'S', '14.01', 2.5, '9511800', '120011000') "
                       "MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, TIPO, COD_SERVICO_LC116, ALIQ_ISS, "
                       "CNAE_SERVICO, NCM_NBS) VALUES (31, 'SERVICO T', 'S', 'S', '7.02', 3, '4399103', '114052000') "
                       "MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, MOV_ES) VALUES (5102, 'VENDA', 'S') MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, MOV_ES) VALUES (6102, 'VENDA FORA', 'S') "
                       "MATCHING (CODIGO)");
        dados->Commit();
        dados->AbreEmpresa();
    }

    void Produto(int codigo, const char* descricao, const char* cfop, const char* cfopExterno, const char* cst,
                 const char* csosn, const char* servico)
    {
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, NCM, CEST, CFOP, CFOP_EXTERNO, "
                       "CSTICMS, CSOSN, CSTS, CSTIPI, UNIDADE, TIPO, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, ALIQ_IPI, SERVICO) "
                       "VALUES (?, ?, '7891234567895', '84715010', '2106400', ?, ?, ?, ?, '49', '99', 'UN', 'P', 18, "
                       "0.65, 3, 0, ?) MATCHING (CODIGO)",
                       {codigo, QString::fromLatin1(descricao), QString::fromLatin1(cfop),
                        QString::fromLatin1(cfopExterno), QString::fromLatin1(cst), QString::fromLatin1(csosn),
                        QString::fromLatin1(servico)});
    }
    // An item of the order; produto 0: free text.
    void Item(int codigo, int os, const char* tipo, int produto, const char* qtd, const char* preco,
              const char* discriminacao = "ITEM", const char* total = nullptr)
    {
        const Currency t = total ? C(total) : (C(qtd) * C(preco)).roundCents();
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, QTD, PRECO, TOTAL, "
                       "DISCRIMINACAO, ESTOQUE_BAIXADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N')",
                       {codigo, os, QString::fromLatin1(tipo),
                        produto > 0 ? QVariant(produto) : QVariant(QMetaType(QMetaType::Int)), QString::fromLatin1(qtd),
                        QString::fromLatin1(preco), t.toVariant(), QString::fromLatin1(discriminacao)});
        dados->Commit();
    }
    QString Coluna(const char* tabela, const char* coluna, int codigo)
    {
        return Texto(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = ?")
                         .arg(QString::fromLatin1(coluna), QString::fromLatin1(tabela)),
                     {codigo});
    }
};

} // namespace osteste
