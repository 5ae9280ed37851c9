/*
 * Runs the bank slip operations of TDados against a test database and the fixture's folder, with a
 * substitute slip component whose titles, answers and print count the tests script or inspect.
 * Before each test the Boletos fixture connects for company 1, fixes the clock at 14/03/2025 15:30
 * and inserts payer 10. inclui() then puts a title into ListadeBoletos, the list from which the
 * PDF and the register row are made. Failures show up as a false result, a returned error text or
 * a recorded dialog, depending on the operation.
 */
#include "common/base/Ambiente.h"
#include "common/dados/Boleto.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using testsupport::BancoTeste;

namespace {

// The parse result is dereferenced unchecked, so pass only literals that parse, with a decimal
// point as in 150.5.
Currency dec(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class Boletos : public BancoTeste
{
protected:
    // Keeps the fixed clock installed while it holds a value; being optional, it can be filled in
    // SetUp and emptied at a chosen moment in TearDown.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        // Must come first: pasta and dados, used below, belong to the base class.
        BancoTeste::SetUp();
        // The closing slash matters, since the tests build paths as exe + "Boleto/...".
        exe = pasta.filePath("exe") + "/";
        QDir().mkpath(exe);
        d = std::make_unique<TDados>(nullptr, exe);
        ASSERT_TRUE(d->Conectar(dados->Config()));
        d->idEmpresa = 1;
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 3, 14), QTime(15, 30))));
        auto b = std::make_unique<TFiscBoletoSubstituto>();
        // Take the pointer before the move; afterwards b is empty and dm owns the object.
        boleto = b.get();
        dm = std::make_unique<TdmForte>(std::move(b));
        // The CNPJ and CEP carry punctuation and a lower-case letter on purpose, so that the tests
        // can see them normalised.
        d->Executa(
            "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP) "
            "VALUES (10, 'Cliente Ltda', '12.ABC.345/0001-9x', 'Rua A', '100', 'Centro', 'Fortaleza', 'CE', '6000-010')");
    }
    void TearDown() override
    {
        // The base class goes last because d holds a connection made from its configuration.
        ambiente.reset();
        dm.reset();
        d.reset();
        BancoTeste::TearDown();
    }

    // Fixes the arguments the tests do not vary. Of the four date texts one is valid (11/04/2025),
    // one empty, one an impossible day (31/02/2025) and one no date at all (xx), so a title built
    // here shows how each is treated. The bar code is stored even when the call fails.
    bool inclui(const QString& doc = "NF123/1", const QString& i1 = "5", const QString& i2 = "", int cliente = 10)
    {
        QString barras;
        const bool ok =
            d->IncluiBoleto(*dm, cliente, QDate(2025, 4, 10), doc, dec("150.5"), dec("0.1"), dec("2"), dec("0"),
                            dec("2"), "11/04/2025", "", "31/02/2025", "xx", i1, i2, QDate(2025, 3, 10), barras);
        ultimoCodigoBarras = barras;
        return ok;
    }
    // A file that cannot be opened reads as empty text, so assert that the text is not empty
    // before checking that something is absent from it.
    QString lerArquivo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString exe;
    std::unique_ptr<TDados> d;
    std::unique_ptr<TdmForte> dm;
    // Not owned: it points into dm and is valid only until dm is reset.
    TFiscBoletoSubstituto* boleto = nullptr;
    QString ultimoCodigoBarras;
};

TEST_F(Boletos, NumberingStartsFromTheSettingsThenFollowsTheReceivables)
{
    struct Caso
    {
        const char* nome;
        QVariant inicial;
        int primeiro;
    };
    // The first case is told from the last by its name, not by its value: it skips the INSERT,
    // while the last stores a NULL. Changing that name means changing the comparison in the loop
    // too.
    const Caso casos[] = {
        {"no settings row", QVariant(), 1}, // marker: no CBR_CONFIG row at all
        {"first number 500", 500, 500},
        {"first number 0", 0, 1},
        {"first number null", QVariant(QMetaType(QMetaType::Int)), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables feed the numbering, so rows left by the previous case would decide the next
        // number.
        d->Executa("DELETE FROM CBR_CONFIG");
        d->Executa("DELETE FROM CRECEBER");
        if (QString(c.nome) != "no settings row")
            d->Executa("INSERT INTO CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) VALUES (1, ?)", {c.inicial});
        // Asking does not use the number up: UpdateTipoBoleto below stores this same value in
        // receivable 1.
        EXPECT_EQ(d->RetornoNumeroBoleto(), c.primeiro);
        d->Executa("INSERT INTO CRECEBER (CODIGO, TIPO) VALUES (1, 'D')");
        // Number 77 sits on a row of kind R and must not count: after a first number of 1 the test
        // expects 2, not 78.
        d->Executa("INSERT INTO CRECEBER (CODIGO, TIPO, NBOLETO) VALUES (2, 'R', 77)");
        d->UpdateTipoBoleto(1);
        EXPECT_EQ(d->Valor("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = 1").toInt(), c.primeiro);
        // Trimmed so that blank padding from the column does not matter.
        EXPECT_EQ(d->Valor("SELECT TIPO FROM CRECEBER WHERE CODIGO = 1").toString().trimmed(), "B");
        EXPECT_EQ(d->RetornoNumeroBoleto(), c.primeiro + 1);
        // A receivable with a number keeps number and kind.
        d->UpdateTipoBoleto(2);
        EXPECT_EQ(d->Valor("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = 2").toInt(), 77);
        EXPECT_EQ(d->Valor("SELECT TIPO FROM CRECEBER WHERE CODIGO = 2").toString().trimmed(), "R");
    }
}

TEST_F(Boletos, TitleFilledFromThePayerAndTheArguments)
{
    d->ZerarListaBoleto(*dm);
    ASSERT_TRUE(inclui());
    ASSERT_EQ(boleto->ListadeBoletos.size(), 1);
    // A reference into the list; the inclui() further down may move the elements, so do not use t
    // after it.
    const TTituloBoleto& t = boleto->ListadeBoletos.first();
    EXPECT_EQ(ultimoCodigoBarras, "NF123/1");
    EXPECT_EQ(t.NossoNumero, "NF123/1");
    EXPECT_EQ(t.Sacado.NomeSacado, "Cliente Ltda");
    // Punctuation goes, letters stay and are upper-cased: 12.ABC.345/0001-9x becomes
    // 12ABC34500019X.
    EXPECT_EQ(t.Sacado.CNPJCPF, "12ABC34500019X");
    EXPECT_EQ(t.Sacado.CEP, "6000010");
    EXPECT_EQ(t.EspecieDoc, "DM"); // no settings rows
    EXPECT_EQ(t.Aceite, TAceiteTitulo::atNao);
    EXPECT_EQ(t.DataMoraJuros, QDate(2025, 4, 11));
    EXPECT_FALSE(t.DataDesconto.isValid());   // empty
    EXPECT_FALSE(t.DataAbatimento.isValid()); // not a date
    EXPECT_FALSE(t.DataProtesto.isValid());
    EXPECT_EQ(t.DataProcessamento, QDateTime(QDate(2025, 3, 14), QTime(15, 30)));
    EXPECT_EQ(t.ValorDocumento, dec("150.5"));
    EXPECT_EQ(t.CodigoMoraJuros, TCodigoMoraJuros::cjIsento);
    EXPECT_EQ(t.OcorrenciaOriginal, TTipoOcorrencia::toRemessaBaixar);
    EXPECT_EQ(t.TipoPagamento, TTipoPagamento::tpNao_Aceita_Valor_Divergente);
    EXPECT_EQ(t.QtdePagamentoParcial, 1);
    EXPECT_TRUE(t.SeuNumero.isEmpty());

    // This collection type fills two more fields: SeuNumero takes the first 15 characters of the
    // document, so DOCUMENTO-MUITO-LONGO-123 ends after MUITO, and the payment limit equals the
    // due date. With the type used above SeuNumero stayed empty.
    boleto->Tipo = TTipoCobranca::cobBancoInter;
    ASSERT_TRUE(inclui("DOCUMENTO-MUITO-LONGO-123"));
    EXPECT_EQ(boleto->ListadeBoletos.last().SeuNumero, "DOCUMENTO-MUITO");
    EXPECT_EQ(boleto->ListadeBoletos.last().DataLimitePagto, QDate(2025, 4, 10));
    d->ZerarListaBoleto(*dm);
    EXPECT_TRUE(boleto->ListadeBoletos.isEmpty());
}

TEST_F(Boletos, InstructionsAreTwoCharacters)
{
    struct Caso
    {
        const char* dada;
        const char* guardada;
    };
    // Blanks are trimmed, then the text is filled with zeros on the right or cut to two
    // characters: 5 gives 50 and not 05, and 123 gives 12.
    for (const Caso& c : {Caso{"5", "50"}, Caso{"", "00"}, Caso{"123", "12"}, Caso{" 7 ", "70"}, Caso{"09", "09"}}) {
        SCOPED_TRACE(c.dada);
        // Without this, first() would still be the title of the previous case.
        d->ZerarListaBoleto(*dm);
        ASSERT_TRUE(inclui("1", c.dada, c.dada));
        EXPECT_EQ(boleto->ListadeBoletos.first().Instrucao1, c.guardada);
        EXPECT_EQ(boleto->ListadeBoletos.first().Instrucao2, c.guardada);
    }
}

TEST_F(Boletos, LayoutFromTheSettingsRows)
{
    // A non-null parametro puts the layout name in BOLETO_PARAMETROS; a null one puts the number
    // cbr in the older CBR_CONFIG instead. detalhes is the number of detail lines expected on the
    // title.
    struct Caso
    {
        const char* nome;
        const char* parametro;
        QVariant cbr;
        int layout;
        int detalhes;
    };
    // A name that is not known and a number out of range, such as 12, both fall back to layout 0
    // and the title is still included.
    const Caso casos[] = {
        {"detailed invoice by name", "lFaturaDetal", QVariant(), 6, 2},
        {"unknown name", "lNaoExiste", QVariant(), 0, 0},
        {"booklet by name", "lCarne", QVariant(), 1, 0},
        {"older settings: number", nullptr, 3, 3, 0},
        {"older settings: number out of range", nullptr, 12, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied so that just one of them supplies the settings of a case.
        d->Executa("DELETE FROM BOLETO_PARAMETROS");
        d->Executa("DELETE FROM CBR_CONFIG");
        if (c.parametro)
            d->Executa(
                "INSERT INTO BOLETO_PARAMETROS (FK_EMPRESA, ESPECIE_DOCTO, ACEITE, CARTEIRA, LAYOUT, IMP_VERSO_FATURA) "
                "VALUES (1, 'DS', 'SIM', '17', ?, 'S')",
                {c.parametro});
        else
            d->Executa("INSERT INTO CBR_CONFIG (ID_EMPRESA, ESPECIEDOC, COBACEITE, CARTEIRA, LAYOUT_IMPRESSAO) "
                       "VALUES (1, ' RC', ' sim', ' 09 ', ?)",
                       {c.cbr});
        d->ZerarListaBoleto(*dm);
        ASSERT_TRUE(inclui("77"));
        const TTituloBoleto& t = boleto->ListadeBoletos.first();
        EXPECT_EQ(t.Layout, c.layout);
        // The older row holds ' sim', ' RC' and ' 09 ', so these checks also require trimming and,
        // for the acceptance, ignoring case.
        EXPECT_EQ(t.Aceite, TAceiteTitulo::atSim);
        EXPECT_EQ(t.EspecieDoc, c.parametro ? "DS" : "RC");
        EXPECT_EQ(t.Carteira, c.parametro ? "17" : "09");
        EXPECT_EQ(t.Verso, c.parametro != nullptr);
        // Stops the test before at() could read past the end of a shorter list.
        ASSERT_EQ(t.Detalhamento.size(), c.detalhes);
        if (c.detalhes) {
            EXPECT_EQ(t.Detalhamento.at(0), "Referente ao documento 77 com vencimento em 10/04/2025");
            // The amount is written with a comma and two decimals: 150.5 becomes 150,50.
            EXPECT_EQ(t.Detalhamento.at(1), "Valor do documento: R$ 150,50");
        }
    }
}

TEST_F(Boletos, NoPayerIsAFailureNotASilentSuccess)
{
    dialogos->registros.clear();
    // Payer 999 has no row in PESSOA. The call must return false, add no title and tell the user
    // once.
    EXPECT_FALSE(inclui("1", "", "", 999));
    EXPECT_TRUE(boleto->ListadeBoletos.isEmpty());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().titulo, "Boleto");
    EXPECT_TRUE(dialogos->registros.first().texto.startsWith("Falha ao incluir Boleto.\r\nFalha: \r\n"));
}

TEST_F(Boletos, PdfNamedByTitleInTheMonthsFolder)
{
    QString caminho, erro;
    // Here the failure comes back in erro, and an empty caminho tells the caller that there is no
    // file.
    d->GerarBoleto(*dm, caminho, erro, false); // empty list
    EXPECT_TRUE(caminho.isEmpty());
    EXPECT_TRUE(erro.startsWith("Falha ao Gerar Boleto.\r\nFalha: \r\n")) << erro.toStdString();

    erro.clear();
    ASSERT_TRUE(inclui("../../NF 12"));
    d->GerarBoleto(*dm, caminho, erro, true);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The six characters of ../../ and the blank each become an underscore, so the document number
    // cannot lead out of the month's folder. The due date, 10042025, and the payer's normalised
    // number complete the name.
    EXPECT_EQ(caminho, exe + "Boleto/032025/Boleto_______NF_12_10042025_12ABC34500019X.pdf");
    EXPECT_TRUE(QFileInfo(caminho).size() > 0);
    // One print in total: the attempt with the empty list never reached the component.
    EXPECT_EQ(boleto->Impressoes, 1);
}

TEST_F(Boletos, RegistrationResultAndReportWithoutSecrets)
{
    const QString relatorio = exe + "Boleto/RetornoRegistro.txt";
    struct Caso
    {
        const char* nome;
        int http;
        int rejeicoes;
        bool esperado;
    };
    // Success needs both a good HTTP status and no rejection; the last two cases break one
    // condition each.
    const Caso casos[] = {
        {"accepted", 200, 0, true},
        {"HTTP 400 without rejections", 400, 0, false},
        {"rejection with HTTP 200", 200, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removed so that the text read below can only come from this case.
        QFile::remove(relatorio);
        TRetornoRegistro r;
        r.CodRetorno = "0";
        r.HTTPResultCode = c.http;
        // One secret is at the top level and one inside a nested object, so masking the outer keys
        // alone would not pass. The bar code beside them must survive.
        r.JSON = R"({"codigoBarras":"123","access_token":"abc.def","cliente":{"client_secret":"s3"}})";
        r.Header.Autenticacao = "Bearer segredo-do-banco";
        r.Header.Data_Hora = QDateTime(QDate(2025, 3, 14), QTime(8, 5, 9));
        r.ConsultaBoleto.ValorDocumento = dec("1234.5");
        r.TituloRet.CodBarras = "23790000";
        r.TituloRet.ValorPago = dec("10");
        for (int i = 0; i < c.rejeicoes; ++i) r.Rejeicoes.append({"campo", "C1", "1", "inválido", "02", "x"});
        boleto->Respostas = {r};
        EXPECT_EQ(d->RegistraBoleto(*dm), c.esperado);
        const QString texto = lerArquivo(relatorio);
        // The absence checks below would pass trivially on a missing or empty report.
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_TRUE(texto.startsWith(
            "Cod_Retorno=0\r\nMsg_Retorno=\r\nOri_Retorno=\r\nHTTP_Result=" + QString::number(c.http) + "\r\nJSON="));
        EXPECT_FALSE(texto.contains("abc.def"));
        EXPECT_FALSE(texto.contains("s3"));
        EXPECT_FALSE(texto.contains("segredo-do-banco"));
        EXPECT_TRUE(texto.contains("\"codigoBarras\":\"123\""));
        EXPECT_TRUE(texto.contains("\r\nAutenticacao=***\r\n"));
        EXPECT_TRUE(texto.contains("\r\nData_Hora=14/03/2025 08:05:09\r\n"));
        // Fields without a value keep their line, with nothing after the equals sign. The amount
        // has a decimal comma but no thousands separator or added zeros: 1234,5.
        EXPECT_TRUE(texto.contains("CONSULTA_BOLETO\r\nNumero_Documento=\r\nData_Vencimento=\r\nValor=1234,5\r\n"));
        EXPECT_TRUE(texto.contains("TITULO_RETORNO\r\nvencimento_titulo=\r\n"));
        EXPECT_TRUE(texto.contains("valor_total_cobrado=10\r\n"));
        // Compares two truth values, so the section must be present with a rejection and absent
        // without one.
        EXPECT_EQ(texto.contains("[Rejeicao0]\r\nCampo=campo\r\n"), c.rejeicoes > 0);
        // The report must not be readable by the group or by other users.
        EXPECT_EQ(QFileInfo(relatorio).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }

    // No answer at all: not registered.
    boleto->Respostas.clear();
    dialogos->registros.clear();
    EXPECT_FALSE(d->RegistraBoleto(*dm));
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros.first().texto.startsWith("Falha ao registrar Boleto.\r\nFalha: \r\n"));
}

TEST_F(Boletos, RegisterRowOfTheFirstTitle)
{
    dialogos->registros.clear();
    d->GravarNoGerenciadorBoleto(*dm, "NFE", "x.pdf", 5, 0, "123"); // empty list: error box only
    EXPECT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM BOLETO_GERENCIADOR").toInt(), 0);

    // An existing row, left out of the query below by its code, so the new row has to receive a
    // different one.
    d->Executa("INSERT INTO BOLETO_GERENCIADOR (CODIGO) VALUES (8)");
    // With two titles in the list, the row must describe DOC9, the first, and not the one added
    // last.
    ASSERT_TRUE(inclui("DOC9", "1", "2"));
    ASSERT_TRUE(inclui("DOC10"));
    d->GravarNoGerenciadorBoleto(*dm, "NFE", exe + "b.pdf", 5, 7, "2379.0000 1");
    QSqlQuery q =
        d->Executa("SELECT NUMERO_DOCUMENTO, LINHA_DIGITAVEL, VALOR_DOCUMENTO, SACADO_CNPJCPF, INSTRUCAO1, INSTRUCAO2, "
                   "PATH_PDF_BOLETO, FK_CRECEBER, FK_NFE_FATURA, DATA_MORA_JUROS, DATA_DESCONTO, RETORNO_WEB_SERVICE, "
                   "PERCENTUAL_MULTA FROM BOLETO_GERENCIADOR WHERE CODIGO <> 8");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "DOC9");
    EXPECT_EQ(q.value(1).toString(), "2379.0000 1");
    EXPECT_EQ(Currency::fromVariant(q.value(2)), dec("150.5"));
    EXPECT_EQ(q.value(3).toString(), "12ABC34500019X");
    // The instruction arrives in its two-character form: 1 was stored as 10.
    EXPECT_EQ(q.value(4).toString(), "10");
    EXPECT_EQ(q.value(5).toString(), "20");
    EXPECT_EQ(q.value(6).toString(), exe + "b.pdf");
    EXPECT_EQ(q.value(7).toInt(), 5);
    EXPECT_EQ(q.value(8).toInt(), 7);
    EXPECT_EQ(q.value(9).toDate(), QDate(2025, 4, 11));
    // The discount date was given as empty text and must reach the table as NULL.
    EXPECT_TRUE(q.value(10).isNull());
    EXPECT_EQ(q.value(11).toString(), "");
    EXPECT_EQ(Currency::fromVariant(q.value(12)), dec("2"));
}

TEST_F(Boletos, RemittanceCancelledAndOnlyItsOwnFilesDeleted)
{
    const QString remessas = d->PastaRemessa();
    QDir().mkpath(remessas);
    QDir().mkpath(pasta.filePath("fora"));
    const auto cria = [](const QString& c) {
        QFile f(c);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    };
    const QString dentro = remessas + "/CB010101.REM";
    const QString fora = pasta.filePath("fora/importante.txt");
    const QString link = remessas + "/atalho.REM";
    cria(dentro);
    cria(fora);
    // The link lies inside the folder but its target does not, so comparing the path text alone
    // would accept it.
    ASSERT_TRUE(QFile::link(fora, link));
    d->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (1, 'U-1', 'N')");
    // A second remittance shows that cancelling U-1 leaves other rows alone.
    d->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (2, 'U-2', 'N')");

    struct Caso
    {
        const char* nome;
        QString caminho;
        bool apagado;
    };
    // The order counts: "already gone" relies on the case before it having deleted the same file.
    // A missing file or an empty path is reported as success, since nothing is left to delete.
    const Caso casos[] = {
        {"outside the folder", fora, false},
        {"climbing out with ..", remessas + "/../../../fora/importante.txt", false},
        {"link pointing outside", link, false},
        {"the folder itself", remessas, false},
        {"inside the folder", dentro, true},
        {"already gone", dentro, true},
        {"no file", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Restores N so that the S found below is the work of this case.
        d->Executa("UPDATE CBR_REMESSA SET CANCELADA = 'N'");
        EXPECT_EQ(d->DeletaRemessa(c.caminho, "U-1"), c.apagado);
        // The row is cancelled in every case, even when deletion of the file is refused; the
        // return value speaks of the file alone.
        EXPECT_EQ(d->Valor("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA = 1").toString(), "S");
        EXPECT_EQ(d->Valor("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA = 2").toString(), "N");
        EXPECT_TRUE(QFile::exists(fora));
    }
    EXPECT_FALSE(QFile::exists(dentro));

    // The company's configured sending folder counts as a remittance folder too.
    const QString banco = pasta.filePath("banco");
    QDir().mkpath(banco);
    cria(banco + "/R1.REM");
    // Refused while no row names this folder; the file has to survive this call for the accepted
    // deletion below.
    EXPECT_FALSE(d->DeletaRemessa(banco + "/R1.REM", "U-2"));
    d->Executa("INSERT INTO CBR_CONFIG (ID_EMPRESA, DIRENVIA) VALUES (1, ?)", {banco});
    EXPECT_TRUE(d->DeletaRemessa(banco + "/R1.REM", "U-2"));
    EXPECT_FALSE(QFile::exists(banco + "/R1.REM"));
}

TEST_F(Boletos, SettingsFileBesideTheProgram)
{
    d->CarregarParametrosBoleto(*dm);
    // Without a settings file the path stays empty, yet the call still links the component and
    // sets its log folder.
    EXPECT_TRUE(boleto->ArquivoConfiguracao.isEmpty());
    EXPECT_TRUE(boleto->Vinculado);
    EXPECT_EQ(boleto->PastaLog, exe + "Boleto/Logs");
    // The name derives from the running executable, so here it follows the test program's own base
    // name.
    const QString ini = exe + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + "_Boleto.ini";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty: its existence is enough for the path to be taken over.
    f.close();
    d->CarregarParametrosBoleto(*dm);
    EXPECT_EQ(boleto->ArquivoConfiguracao, ini);
}

} // namespace
