#pragma once
// The shop of LojaPix with a cash terminal whose receipt printer is a local listener, the
// counter customer, a seller and two payment methods (1 cash, 5 PIX), for the checkout's PIX.
#include "common/impressao/DMImpressao.h"
#include "common/impressao/ImpressoraRecibo.h"
#include "payments/pix/telas/FrmAguardarGeracaoPix.h"
#include "payments/pix/telas/FrmPixDinamico.h"
#include "tests/payments/pix/telas/LojaPix.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <optional>

class CaixaPix : public LojaPix
{
protected:
    void SetUp() override
    {
        LojaPix::SetUp();
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 1)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'JOAO')");
        exec(
            "INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6, TIPOIMPRESSORA, MODELO, PORTA, "
            "COLUNAS, LINHAS_ENTRE_CUPOM, VELOCIDADE, ESPACO_ENTRE_LINHAS) "
            "VALUES ('CAIXA01', 'N', 'N', 'N', 'S', 'S', 'S', '2', 'EPSON', ?, '48', '5', 9600, '0')",
            {impressora.endereco()});
        exec("DELETE FROM FORMA_PAGAMENTO");
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO) VALUES (1, 'DINHEIRO', 'D', 'X', 'S', 'D')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (5, 'PIX', 'I', 'X', 'S')");
        exec(
            "UPDATE EMPRESA SET DESCONTO_MAXIMO = 0, ACRESCIMO_MAXIMO = 0, TRANSMITIR_CARTAO_AUTO = 'N', ID_PLANO_VENDA = 11, "
            "ID_CAIXA_GERAL = 5 WHERE CODIGO = 1");
        dados->idUsuario = 1;
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->TerminalCaixa = true;
        dados->AbreEmpresa();
        dados->AbreTerminalRow();
        trocaImpressora.emplace(std::make_unique<ImpressoraSemPausa>());
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
    }
    void TearDown() override
    {
        trocaJanelas.reset();
        trocaImpressora.reset();
        LojaPix::TearDown();
    }

    // A sale of the given total in one item, open, with its payment lines to be made by the checkout.
    int venda(int codigo, const char* total)
    {
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, 0, 0, ?, 0, 0, 'X')",
            {codigo, Reais(total).toVariant(), Reais(total).toVariant()});
        testsupport::GarantirProduto(*dados, 1);
        exec(
            "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
            "VALUES (?, ?, 1, 1, 1, ?, ?, 0, 0, ?)",
            {codigo * 100, codigo, Reais(total).toVariant(), Reais(total).toVariant(), Reais(total).toVariant()});
        return codigo;
    }
    // A sale with its PIX line already there (the dynamic window alone).
    int vendaComPix(int codigo, const char* pix)
    {
        venda(codigo, pix);
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) VALUES (?, ?, 5, 'I', ?)",
             {codigo * 10, codigo, Reais(pix).toVariant()});
        return codigo;
    }

    static void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(w, &e);
    }
    // Timer ticks of the dynamic window, each followed by the answer of a query it started.
    static void ticks(TfrmPixDinamico& f, int n)
    {
        for (int i = 0; i < n && !f.Fechado(); ++i) {
            f.tmrPollTimer();
            f.AguardarChamada();
        }
    }
    std::unique_ptr<TfrmPixDinamico> janela(int venda, const char* total)
    {
        auto f = std::make_unique<TfrmPixDinamico>(*dados, *dm);
        f->tmrPoll->setInterval(3600 * 1000); // ticks come from the test
        f->rValorTotalPix = Reais(total);
        f->iCodVenda = venda;
        f->iBanco = 7;
        f->sDescricao = QStringLiteral("Referente a Venda Num: %1").arg(venda);
        return f;
    }
    // F2 on the window and the answer of the creation.
    static void gerar(TfrmPixDinamico& f, const char* valor = nullptr)
    {
        if (valor) f.edtValor->setText(QString::fromLatin1(valor));
        tecla(&f, Qt::Key_F2);
        f.AguardarChamada();
    }

    testsupport::ImpressoraTcp impressora;

    // The windows the checkout's PIX steps show (the charge windows, the QR preview).
    testsupport::JanelasRoteiro* janelas = nullptr;

private:
    // The terminal's receipt printer (the local listener) without the driver's pauses.
    struct ImpressoraSemPausa : TImpressoraRecibo
    {
        void Imprimir(TDados& d, const QString& t) override
        {
            TDMImpressao imp(&d);
            imp.FiscPosPrinter1.Dormir = [](int) {};
            imp.ImprimeTexto(t);
            imp.FiscPosPrinter1.Desativar();
        }
    };
    std::optional<TServico<TImpressoraRecibo>::Troca> trocaImpressora;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
};
