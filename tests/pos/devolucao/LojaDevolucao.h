#pragma once
// The shop of the counter's return tests: company 1 (walk-in customer 1, customer 20 with CPF
// 529.982.247-25), products 100 ARROZ, 101 FEIJAO and 102 with a name to escape, register 3 open
// on batch 7 for operator 1, and finished sales written as the counter leaves them:
//   501: 3 x 100 at 10.00 less 1.00 a unit (1 returned already) and 2 x 101 at 5.00, customer 20,
//        paid 37.00 in cash, NFC-e 45 authorised (key kChave45);
//   502: 1 x 101 at 5.00, walk-in customer with the CPF on the receipt, paid in cash;
//   503: open; 504: fully returned; 505: NFC-e 46 only rejected.
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "pos/devolucao/DevolucaoRapida.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace devolucaopdv {

// Amounts are written as literals with a decimal point, such as "10.00"; value() takes the parsed
// result directly, so a text that does not parse has no fallback here.
inline Currency C(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

// A valid NFC-e key of number `numero` (check digit computed).
inline QString ChaveNFCe(int numero)
{
    // The number enters twice, as itself and added to 12345000, so 45 also supplies 12345045 and
    // 46 supplies 12345046. The other inputs are fixed, and the CNPJ is that of company 1 without
    // its punctuation.
    return FiscDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2026, 3, 1), QTime(10, 0)), QStringLiteral("11222333000181"),
                                         1, numero, 1, 12345000 + numero, 65);
}

// A failure injected at one named point of the return controller.
class FalhaEm : public TPontosDeFalha
{
public:
    explicit FalhaEm(const char* ponto) : m_ponto(ponto) {}
    void Em(const char* ponto) override
    {
        // Compares the text, not the pointer, so the point may be named by a different literal
        // with the same content. Any other point passes through without effect, which lets the
        // steps before the chosen one run.
        if (QByteArray(ponto) == m_ponto) throw EFiscException(QStringLiteral("falha injetada"));
    }

private:
    QByteArray m_ponto;
};

// The windows the quick return asks for, answered by the test.
struct JanelasTeste : devolucao::TJanelasDevolucao
{
    // Borrowed, not owned; it must be set before an approval is answered, because that answer
    // writes to it.
    TDados* dados = nullptr;
    bool supervisor = true;  // the supervisor's answer
    int cliente = 0;         // the customer identified (0: cancelled)
    QStringList cpfsSugeridos;
    // Counts requests, refused ones included, so a test can tell "not asked" from "asked and
    // denied".
    int supervisores = 0;
    QList<int> nfesAbertas;

    bool AutorizarSupervisor() override
    {
        ++supervisores;
        // Approval is given in two ways, the flag in the session data and the return value. A
        // refusal leaves the flag as it was and does not clear it.
        if (supervisor) dados->vAutorizar = true;
        return supervisor;
    }
    bool IdentificarCliente(const QString& cpf, int& oCodigo, QString& oNome) override
    {
        cpfsSugeridos << cpf;
        oCodigo = cliente;
        // The name is made from the code, so customer 20 answers "CLIENTE 20" and not the name
        // stored in PESSOA. With 0 the outputs are still written, as code 0 and an empty name.
        oNome = cliente > 0 ? QStringLiteral("CLIENTE %1").arg(cliente) : QString();
        return cliente > 0;
    }
    void AbrirNFe(int codigo) override { nfesAbertas << codigo; }
};

class LojaDevolucao : public testsupport::BancoTeste
{
public:
    // Empty until SetUp. It holds the clock at 10 March 2026, 10:00, so periods counted from
    // today, such as 1 to 10 March in the exchange lookup, do not depend on the day the tests run.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    JanelasTeste janelas;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would go on without a usable database.
        if (HasFatalFailure()) return;
        Dados = dados.get();
        janelas.dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, ID_PLANO_CONTA_DEVOLUCAO, ID_CAIXA_GERAL, "
             "COD_FPG_DINHEIRO) VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA', '11.222.333/0001-81', 'SP', 7, 2, 1)");
        // Written as update-or-insert so that it works whether or not company 1 already has a
        // parameter row.
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 1) MATCHING (EMPRESA)");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')");
        pessoa(1, "CONSUMIDOR FINAL", "");
        pessoa(20, "MARIA DA SILVA", "529.982.247-25");
        produto(100, "ARROZ", "7891000100103", "REF-A");
        produto(101, "FEIJAO", "7891000100110", "");
        produto(102, "SABAO <b>&</b>", "", "");
        exec("INSERT INTO CONTAS (CODIGO, DESCRICAO, SITUACAO, LOTE, ID_USUARIO, TIPO, ATIVO) "
             "VALUES (3, 'CAIXA 01', 'A', 7, 1, 'S', 'S')");
        dados->Commit();
        // The session must agree with the rows above: register 3 was inserted open on batch 7 for
        // user 1. The company is chosen before AbreEmpresa, which receives no argument.
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = false;
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->AbreEmpresa();

        // Worked total: 3 x 10.00 less 3 x 1.00 is 27.00, plus 2 x 5.00 makes 37.00. Item 1 has 3
        // - 1 = 2 units left to return at 9.00 net each, so returning both gives 18.00.
        venda(501, "F", 20, "37.00", "", {{100, "3", "10.00", "1.00", "1"}, {101, "2", "5.00", "0", "0"}});
        nfce(1, 501, 45, "T", ChaveNFCe(45));
        venda(502, "F", 1, "5.00", "529.982.247-25", {{101, "1", "5.00", "0", "0"}});
        venda(503, "X", 20, "0", "", {{100, "1", "10.00", "0", "0"}});
        venda(504, "F", 20, "10.00", "", {{100, "1", "10.00", "0", "1"}});
        venda(505, "F", 20, "10.00", "", {{100, "1", "10.00", "0", "0"}});
        nfce(2, 505, 46, "R", ChaveNFCe(46));
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp. The global Dados only borrows the object held by the
        // fixture, so it is cleared before the base class takes its part down.
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    // A null result reads as 0, so a zero here does not by itself prove that a row exists.
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
    // Trimmed so that the padding of a fixed-width column does not spoil a comparison with a short
    // code such as "A".
    QString texto(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toString().trimmed(); }
    Currency dinheiro(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(valor(sql, p)); }

    // Like produto, this does not commit; the caller commits after its last insert, whereas venda
    // and nfce commit by themselves.
    void pessoa(int codigo, const char* razao, const char* cpf)
    {
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CLI, ATIVO, EMPRESA) VALUES (?, ?, ?, ?, 'SP', "
             "'S', 'S', 1)",
             {codigo, razao, razao, cpf});
    }
    void produto(int codigo, const char* descricao, const char* barra, const char* referencia)
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, UNIDADE, CODBARRA, REFERENCIA, QTD_ATUAL, "
             "QTD_FISCAL, ESTOQUE_AVARIADO, COMPOSICAO, FABRICADO, SERVICO, PR_VENDA) VALUES (?, ?, 1, 'S', 'UN', ?, ?, "
             "10, 10, 0, 'N', 'N', 'N', 10)",
             {codigo, descricao, barra, referencia});
    }
    struct Item
    {
        int produto;
        // Kept as text and converted by C, so they follow its decimal-point format. The discount
        // is per unit, while the quantity returned is the total already returned for the item.
        const char *qtd, *preco, *desconto, *devolvida;
    };
    // Item n of sale v is VENDAS_DETALHE v * 10 + n, numbered n.
    void venda(int codigo, const char* situacao, int cliente, const char* dinheiroPago, const char* cpf,
               const std::vector<Item>& itens, const QDate& data = QDate(2026, 3, 1))
    {
        Currency total;
        int n = 0;
        for (const Item& i : itens) {
            const Currency bruto = (C(i.qtd) * C(i.preco)).roundCents();
            // The unit discount becomes a line discount here: 2 units at 3.00 with 0.50 off store
            // 6.00 gross, 1.00 discount and 5.00 total.
            const Currency desconto = (C(i.qtd) * C(i.desconto)).roundCents();
            total += bruto - desconto;
            // Raised before the insert, so the first item of sale 501 is 5011. Codes stay distinct
            // up to ten items; an eleventh would take 5021, the first item of sale 502.
            ++n;
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "TOTAL, UNIDADE, QTD_DEVOLVIDA, SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'UN', ?, 'X')",
                 {codigo * 10 + n, codigo, n, i.produto, C(i.qtd).toVariant(), C(i.preco).toVariant(), bruto.toVariant(),
                  desconto.toVariant(), (bruto - desconto).toVariant(), C(i.devolvida).toVariant()});
        }
        // Written after the items because the total is known only once the loop has summed them.
        // The cash paid is stored as given and is not compared with that total.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, ID_CLIENTE, DATA_EMISSAO, DATA_SAIDA, "
             "SUBTOTAL, TOTAL, DINHEIRO, TROCO, FK_VENDEDOR, CPF_NOTA) VALUES (?, 1, ?, 'V', ?, ?, ?, ?, ?, ?, 0, 1, ?)",
             {codigo, situacao, cliente, data, data, total.toVariant(), total.toVariant(), C(dinheiroPago).toVariant(),
              cpf});
        dados->Commit();
    }
    void nfce(int codigo, int venda, int numero, const char* situacao, const QString& chave)
    {
        exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO, CHAVE, FKEMPRESA) VALUES (?, ?, ?, ?, ?, 1)",
             {codigo, venda, numero, situacao, chave});
        dados->Commit();
    }

    // What a refused step must leave as it was.
    QString fotografia()
    {
        QStringList partes;
        for (const char* sql :
             {"SELECT CODIGO, SITUACAO, TIPO_DEVOLUCAO, TOTAL, FK_CLIENTE FROM DEVOLUCAO_MASTER ORDER BY CODIGO",
              "SELECT CODIGO, QTD, TOTAL, STATUS_RETORNO FROM DEVOLUCAO_DETALHE ORDER BY CODIGO",
              "SELECT CODIGO, QTD_DEVOLVIDA FROM VENDAS_DETALHE ORDER BY CODIGO",
              "SELECT CODIGO, QTD_ATUAL, ESTOQUE_AVARIADO FROM PRODUTO ORDER BY CODIGO", "SELECT COUNT(*) FROM CAIXA",
              "SELECT COUNT(*) FROM CONTAS_MOVIMENTO", "SELECT COUNT(*) FROM CLIENTE_CREDITO"}) {
            QSqlQuery q = dados->Executa(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList l;
                for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
                partes << l.join(QLatin1Char('|'));
            }
        }
        return partes.join(QLatin1Char('\n'));
    }
    // The texts of every dialog said since the last call.
    QStringList ditos()
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        dialogos->registros.clear();
        return r;
    }
};

} // namespace devolucaopdv
