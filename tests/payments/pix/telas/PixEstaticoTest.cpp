#include "payments/pix/FiscBRCode.h"
#include "payments/pix/FiscPIXUtil.h"
#include "payments/pix/telas/PixCaixa.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "tests/payments/pix/telas/CaixaPix.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

namespace {

class PixEstatico : public CaixaPix
{
protected:
    void SetUp() override
    {
        CaixaPix::SetUp();
        exec("UPDATE EMPRESA SET API_PIX_BANCO = 5, CHAVE_PIX = 'loja@exemplo.com.br' WHERE CODIGO = 1");
        exec("UPDATE VENDAS_TERMINAIS SET FLAG = '' WHERE NOME = 'CAIXA01'");
        dados->AbreEmpresa();
    }
    std::unique_ptr<TfrmFechaVenda> checkout(int venda)
    {
        TServicosCheckout s;
        InstalarPixNoCheckout(s, *dados, nullptr, dm.get());
        auto f = std::make_unique<TfrmFechaVenda>(*dados, nullptr, s);
        f->vCodigoVenda = venda;
        f->vPessoa = "CONSUMIDOR FINAL";
        f->AbrirVenda();
        const int linha =
            valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = 5", {venda}).toInt();
        for (int r = 0; r < f->DBGrid1->rowCount(); ++r)
            if (f->DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() == linha)
                f->DBGrid1->item(r, 1)->setText(
                    valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {venda}).toString().replace('.', ','));
        return f;
    }
};

QByteArray lerQr(const QString& png)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) return "<zbarimg ausente>";
    QProcess p;
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
    p.waitForFinished(30000);
    QByteArray lido = p.readAllStandardOutput();
    if (lido.endsWith('\n')) lido.chop(1);
    return lido;
}

TEST_F(PixEstatico, QrLidoIgualAoCopiaEColaERecebidoConclui)
{
    venda(200, "25.90");
    auto f = checkout(200);
    int exibicoes = 0;
    QString png;
    janelas->Ao<TfrmAguardarGeracaoPix>([&](TfrmAguardarGeracaoPix& t) {
        ++exibicoes;
        t.FormShow();
        png = t.sDirQrCodePNG;
        const QString memo = t.edtFluxoCopiaECola->toPlainText();
        EXPECT_EQ(t.lblValor->text(), "R$ 25,90");
        EXPECT_EQ(t.lblVenda->text(), "PV200");
        EXPECT_EQ(lerQr(png), memo.toUtf8());
        EXPECT_EQ(FiscPIXUtil::Crc16BRCode(memo.left(memo.length() - 4)), memo.right(4));
        TFiscBRCode br;
        br.SetAsString(memo);
        EXPECT_NO_THROW(br.ValidateCRC());
        EXPECT_TRUE(memo.contains("loja@exemplo.com.br"));
        EXPECT_TRUE(memo.contains("540525.90"));
        tecla(&t, Qt::Key_Return);
        EXPECT_TRUE(t.bAprovado);
        return t.result();
    });
    tecla(f.get(), Qt::Key_F10);
    EXPECT_EQ(exibicoes, 1);
    EXPECT_TRUE(f->PaginaFinalizacao());
    EXPECT_FALSE(QFile::exists(png)); // the checkout deletes the image
    EXPECT_EQ(fake.requisicoesApi(), 0);

    // Back to the payment page and a second conclusion: the PIX is not asked again.
    tecla(f.get(), Qt::Key_Escape);
    tecla(f.get(), Qt::Key_F10);
    EXPECT_EQ(exibicoes, 1);
}

TEST_F(PixEstatico, NaoRecebidoParaAConclusao)
{
    venda(201, "10.00");
    auto f = checkout(201);
    janelas->Ao<TfrmAguardarGeracaoPix>([&](TfrmAguardarGeracaoPix& t) {
        t.FormShow();
        tecla(&t, Qt::Key_Escape);
        EXPECT_FALSE(t.bAprovado);
        return t.result();
    });
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->PaginaFinalizacao());
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
}

TEST_F(PixEstatico, SemChaveParaComAMensagemDoComponente)
{
    exec("UPDATE EMPRESA SET CHAVE_PIX = NULL WHERE CODIGO = 1");
    exec("UPDATE PIX_PSP_CONFIG SET CHAVE_PIX = NULL WHERE CODIGO = 5");
    venda(202, "10.00");
    auto f = checkout(202);
    janelas->Ao<TfrmAguardarGeracaoPix>([&](TfrmAguardarGeracaoPix& t) {
        t.FormShow();
        return t.result();
    });
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->PaginaFinalizacao());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QString::fromUtf8("Chave Pix não informada")))
        << dialogos->registros.last().texto.toStdString();
}

} // namespace
