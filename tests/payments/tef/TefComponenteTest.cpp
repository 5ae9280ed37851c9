// The component: provider choice, pin-pad operations, the QR code on the pin-pad and what
// reaches files and logs of a card number.
#include "TefFixture.h"

#include "payments/tef/TefExcecoes.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

using teftest::ComponenteTef;

class TefComponente : public ComponenteTef
{};

// Only EFiscTEFAPIErro is caught, so any other exception escapes and fails the test. When nothing
// is thrown the result is "<nada>", which makes an absent refusal show up as a text mismatch.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFiscTEFAPIErro& e) {
        return e.Message();
    }
    return QStringLiteral("<nada>");
}

void ligarEventos(TFiscTEFAPI& t)
{
    t.QuandoFinalizarOperacao = [](TFiscTEFResp*) {};
    t.QuandoExibirMensagem = [](const QString&, TFiscTEFAPITela, int) {};
    t.QuandoPerguntarMenu = [](const QString&, const QStringList&, int&) {};
    t.QuandoPerguntarCampo = [](const TFiscTEFAPIDefinicaoCampo&, QString&, bool&, bool&) {};
}

TEST_F(TefComponente, SemProvedorPagamentoDaFalso)
{
    // No SetModelo here, so the component starts with its base class as provider. A payment then
    // answers false with the reason in the response, while the direct operations below throw.
    TFiscTEFAPI t;
    t.SetDiretorioTrabalho(pasta);
    ligarEventos(t);
    t.Inicializar();
    EXPECT_FALSE(t.EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
    EXPECT_EQ(t.UltimaRespostaTEF()->TextoEspecialOperador,
              "TFiscTEFAPI.InterpretarDadosDaTransacao não implementado.");
    EXPECT_FALSE(t.UltimaRespostaTEF()->Sucesso);
    EXPECT_EQ(t.RespostasTEF()->Count(), 0);
    EXPECT_EQ(mensagemDe([&] { t.ExibirMensagemPinPad("OI"); }),
              "Método: ExibirMensagemPinPad \r\nnão implementado para o TEF: TFiscTEFAPIClass");
    // The message names FecharOperacao, not the FinalizarTransacao called here; the test pins that
    // text as the user would see it.
    EXPECT_EQ(mensagemDe([&] { t.FinalizarTransacao(tefstsSucessoAutomatico); }),
              "Método: FecharOperacao \r\nnão implementado para o TEF: TFiscTEFAPIClass");
}

TEST_F(TefComponente, ProvedoresSemDriverNestaInstalacao)
{
    // The loop walks the enum by number, so a provider added between these two values is tried as
    // well.
    for (int m = tefApiPayGoWeb; m <= tefAuttar; ++m) {
        TFiscTEFAPI t;
        t.SetDiretorioTrabalho(pasta);
        ligarEventos(t);
        t.SetModelo(TFiscTEFAPITipo(m));
        EXPECT_EQ(mensagemDe([&] { t.Inicializar(); }),
                  "Driver TEF " + NomeValor(TFiscTEFAPITipo(m)) + " não disponível nesta instalação");
        EXPECT_FALSE(t.Inicializado());
    }
    // A registered factory takes the place of any row.
    RegistrarTefRoteiro(tefApiElgin, razao);
    TFiscTEFAPI t;
    t.SetDiretorioTrabalho(pasta);
    ligarEventos(t);
    t.SetModelo(tefApiElgin);
    t.Inicializar();
    EXPECT_TRUE(t.Inicializado());
    // SetModelo and Inicializar are the same calls that failed in the loop for this provider; the
    // registration alone makes them succeed.
    EXPECT_EQ(t.TEF()->NomeClasse(), "TefDriverRoteiro");
    // The registration is static and outlives the component. Left in place, it would give
    // tefApiElgin a driver in later tests of the same process that expect none.
    TFiscTEFAPI::RemoverRegistroDriver(tefApiElgin);
}

TEST_F(TefComponente, QRCodeNoPinPadEhOsBytesUTF8)
{
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    // Without the external decoder the test fails; it does not skip.
    ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is needed";
    // The fixture sets this handler, so it has to be cleared before Inicializar, after which the
    // pin-pad is expected as the place for the code.
    tef->QuandoExibirQRCode = nullptr; // no QR area in the application: the pin-pad shows it
    tef->Inicializar();
    EXPECT_EQ(tef->ExibicaoQRCode, qrapiExibirPinPad);
    // The Í of BRASÍLIA takes two bytes in UTF-8 and one in Latin-1, so the comparison at the end
    // tells the two encodings apart.
    const QString dados =
        QStringLiteral("00020101021226850014br.gov.bcb.pix2563pix.exemplo.test/qr/v2/cobv/"
                       "9d36b84f5204000053039865802BR5913Fulano de Tal6008BRASÍLIA62070503***6304ABCD");
    RespostaTefRoteiro r = aprovada();
    // A single scripted step makes the driver ask for the QR code in the middle of the payment, as
    // a wallet provider would.
    r.dialogo = {PassoTefRoteiro{PassoTefRoteiro::QRCode, dados, {}}};
    driver->roteiro = {r};
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCarteiraVirtual));
    EXPECT_EQ(driver->imagemNome, "QRCODE00");
    EXPECT_EQ(driver->imagensExibidas, QStringList{"QRCODE00"});
    const QImage img = QImage::fromData(driver->imagemPng, "PNG");
    EXPECT_EQ(img.size(), QSize(130, 130)); // display 150 x 150 less 20

    const QString arquivo = tmp.path() + "/qr.png";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(driver->imagemPng);
    // Closing flushes the image to disk before another process reads it.
    f.close();
    QProcess z;
    // The binary option keeps zbarimg from converting the character set, and raw leaves out the
    // symbol type in front, so its output can be compared byte for byte.
    z.start(zbar, {"--raw", "-q", "-Sbinary", arquivo});
    ASSERT_TRUE(z.waitForFinished(20000));
    QByteArray lido = z.readAllStandardOutput();
    // At most one line end is dropped, so the check holds whether or not the decoder adds one.
    if (lido.endsWith('\n')) lido.chop(1);
    EXPECT_EQ(lido, dados.toUtf8()); // no byte-order mark in front

    // Empty data clears the display.
    tef->ExibirQRCodePinPad("  ");
    // Two blanks count as empty data. The display then receives 32 spaces, two lines of 16.
    EXPECT_EQ(driver->mensagensPinPad.last(), QString(32, ' '));
}

TEST_F(TefComponente, NumeroDoCartaoEmNenhumArquivoNemLog)
{
    // Keeps the payment pending, which is why the reloaded response below has Confirmar true and
    // CNFEnviado false.
    tef->ConfirmarTransacaoAutomaticamente = false;
    tef->Inicializar();
    RespostaTefRoteiro r = aprovada();
    r.pan = "4111111111111111";
    r.via1 = QStringList{"VIA CLIENTE", "CARTAO 411111******1111"};
    r.via2 = QStringList{"VIA LOJA"};
    // The full number also comes inside free text, so masking the card field alone would not be
    // enough.
    r.textoOperador = "APROVADA 4111111111111111";
    driver->roteiro = {r};
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::parse("99.90").value(), tefmpCartao, {teftcCredito}));
    TFiscTEFResp* u = tef->UltimaRespostaTEF();
    EXPECT_EQ(u->BIN, "411111");
    EXPECT_EQ(u->NFCeSAT.UltimosQuatroDigitos, "1111");
    EXPECT_EQ(u->PAN(), "411111******1111");
    // The number is appended in full to this line, so GravarLog itself has to mask it, whatever
    // the response already did.
    tef->GravarLog("texto do provedor: " + u->TextoEspecialOperador + " / 4111111111111111");

    // arquivos() lists hidden files too, so a hidden working copy would be searched as well.
    for (const QString& n : arquivos()) EXPECT_FALSE(conteudo(n).contains("4111111111111111")) << n.toStdString();
    EXPECT_FALSE(textoDoLog().contains("4111111111111111"));
    EXPECT_TRUE(textoDoLog().contains("411111******1111"));

    // The stored response reloads with every property.
    TFiscTEFAPIRespostas lido(ClasseResposta<TefRespRoteiro>(), pasta, true, true);
    // A second list reads the same folder, so the values checked below come from the file and not
    // from the component's memory.
    lido.CarregarRespostasDoDiretorioTrabalho();
    ASSERT_EQ(lido.Count(), 1);
    const TFiscTEFResp* l = lido.GetItem(0);
    EXPECT_EQ(l->Header(), "CRT");
    EXPECT_EQ(l->DocumentoVinculado, "V1");
    EXPECT_EQ(l->NSU, u->NSU);
    EXPECT_EQ(l->Rede, "REDE TESTE");
    EXPECT_EQ(l->Finalizacao, u->Finalizacao);
    EXPECT_EQ(l->CodigoAutorizacaoTransacao, "AUT123");
    EXPECT_DOUBLE_EQ(l->ValorTotal, 99.90);
    // The moment at which the fixture holds its clock.
    EXPECT_EQ(l->DataHoraTransacaoLocal, QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
    EXPECT_TRUE(l->Confirmar);
    EXPECT_FALSE(l->CNFEnviado());
    EXPECT_TRUE(l->Sucesso);
    EXPECT_EQ(l->ImagemComprovante1aVia, r.via1);
    EXPECT_EQ(l->ImagemComprovante2aVia, r.via2);
    EXPECT_EQ(l->BIN, "411111");
    EXPECT_EQ(l->NFCeSAT.UltimosQuatroDigitos, "1111");
    // A 16-digit number keeps its first six and last four digits, with six asterisks between them.
    EXPECT_EQ(l->TextoEspecialOperador, "APROVADA 411111******1111");
    // Comparing the raw content also covers fields that have no property of their own.
    EXPECT_EQ(lido.GetItem(0)->Conteudo().Conteudo(), tef->RespostasTEF()->GetItem(0)->Conteudo().Conteudo());
}

TEST_F(TefComponente, MensagemENomeDeImagemDoPinPad)
{
    struct Caso
    {
        const char* msg;
        const char* visor;
    };
    // The display has two lines of 16. "OLA" gets 13 spaces before the second line starts. Without
    // a bar, 20 digits wrap as 16 and 4; with a bar, a first line of 20 characters is cut to 16
    // and its rest is lost.
    const Caso casos[] = {
        {"OLA|MUNDO", "OLA             MUNDO           "},
        {"12345678901234567890", "1234567890123456"
                                 "7890            "},
        {"PRIMEIRA LINHA LONGA|X", "PRIMEIRA LINHA L"
                                   "X               "},
        {"", "                                "},
    };
    for (const Caso& k : casos) EXPECT_EQ(FormatarMensagemPinPad(k.msg), k.visor) << k.msg;
    // The hyphen is dropped, the letters are raised and zeros fill the name up to eight
    // characters: "logo-1" gives LOGO1 and then LOGO1000. A longer name is cut at eight.
    EXPECT_EQ(TratarNomeImagemPinPad("logo-1"), "LOGO1000");
    EXPECT_EQ(TratarNomeImagemPinPad("abcdefghij"), "ABCDEFGH");

    tef->Inicializar();
    tef->ExibirMensagemPinPad("OLA|MUNDO");
    EXPECT_EQ(driver->mensagensPinPad.last(), "OLA             MUNDO           ");
    tef->ExibirImagemPinPad("logo-1");
    EXPECT_EQ(driver->imagensExibidas.last(), "LOGO1000");
    EXPECT_EQ(mensagemDe([&] { tef->CarregarImagemPinPad("logo", tmp.path() + "/nada.png"); }),
              "Arquivo " + tmp.path() + "/nada.png não Encontrado");
}

TEST_F(TefComponente, TamanhosPadraoDosDados)
{
    struct Caso
    {
        TFiscTEFAPIDadoPinPad tipo;
        qint16 min, max;
    };
    const Caso casos[] = {
        {dpDDD, 3, 3},
        {dpCodSeguranca, 3, 3},
        {dpFone, 8, 9},
        {dpRedDDDeFone, 10, 11},
        {dpCPF, 11, 11},
        {dpRG, 5, 11},
        {dp4UltDigitos, 4, 4},
        {dpCNPJ, 14, 14},
        {dpDataNascimentoDDMMAAAA, 8, 8},
        {dpDataDDMMAA, 6, 6},
        {dpAnoAAAA, 4, 4},
        {dpMesNascimentoMM, 2, 2},
        {dpNotaAtendimento, 1, 2},
        {dpNumeroParcelas, 1, 3},
        {dpPlacaVeiculo, 0, 0},
    };
    for (const Caso& k : casos) {
        qint16 mn = 0, mx = 0;
        // The sizes come back through the two reference arguments, and the call needs no
        // component.
        TFiscTEFAPIClass::CalcularTamanhosCampoDadoPinPad(k.tipo, mn, mx);
        EXPECT_EQ(mn, k.min) << NomeValor(k.tipo).toStdString();
        EXPECT_EQ(mx, k.max) << NomeValor(k.tipo).toStdString();
    }
    tef->Inicializar();
    // Limits of 0 and 0 ask for the standard sizes, so the driver receives 11 and 11 for a CPF.
    tef->ObterDadoPinPad(dpCPF, 30000, 0, 0);
    EXPECT_EQ(driver->ultimoMin, 11);
    EXPECT_EQ(driver->ultimoMax, 11);
}

TEST_F(TefComponente, TrocaDeModeloApagaRespostasMasNaoAPendente)
{
    tef->ConfirmarTransacaoAutomaticamente = false;
    tef->Inicializar();
    // This payment needs no confirmation and becomes Fisc_000.tef; the second one stays
    // unconfirmed in Fisc_001.tef.
    RespostaTefRoteiro comprovante = aprovada(false);
    comprovante.via2 = QStringList{"VIA LOJA"};
    driver->roteiro = {comprovante, aprovada()};
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(1), tefmpCartao));
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(2), tefmpCartao));
    ASSERT_EQ(arquivos().size(), 2);
    // SetModelo refuses another model while the component is initialised, so it has to stop first.
    tef->DesInicializar();
    tef->CarregarRespostasDoDiretorioTrabalho();
    tef->SetModelo(tefApiNenhum);
    EXPECT_EQ(arquivos(), QStringList{"Fisc_001.tef"}); // the pending payment keeps its record
    EXPECT_EQ(tef->RespostasTEF()->Count(), 1);
    EXPECT_TRUE(textoDoLog().contains("Resposta pendente mantida( REDE TESTE, 000002, "));
}

} // namespace
