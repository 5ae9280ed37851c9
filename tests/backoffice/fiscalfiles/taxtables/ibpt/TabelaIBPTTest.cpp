// The IBPT table: the reader over synthetic files (quotes, both decimal marks, Latin-1, ex-tariff
// rows, codes of other lengths, bad lines), the replacement of the whole table (a failure keeps the
// old rows), the download from a local HTTPS server (https only, size cap, the state's file name),
// and the "IBPT" window offscreen (preview, errors, confirmation).
#include "backoffice/fiscalfiles/taxtables/TabelaIBPT.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmIBPT.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

using tabelasfiscais::TArquivoIBPT;
using tabelasfiscais::TItemIBPT;
using tabelasfiscais::TLeitorIBPT;
using tabelasfiscais::TTabelaIBPT;

namespace {

const QByteArray kCabecalho = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
                              "vigenciainicio;vigenciafim;chave;versao;fonte\n";

// A valid record with fixed rates, dates and key. The fields go in raw, without quoting, so a
// separator or a quote in an argument would change the number of columns; the quoted records are
// therefore written out by hand.
QByteArray linha(const QByteArray& codigo, const QByteArray& ex, const QByteArray& tipo, const QByteArray& descricao,
                 const QByteArray& nac = "4,20")
{
    return codigo + ";" + ex + ";" + tipo + ";" + descricao + ";" + nac +
           ";5,20;18,00;0,00;01/01/2027;30/06/2027;A1B2C3;27.1.A;IBPT\n";
}

// Keeps order and repeats: a code that appears with several ex-tariffs has to show up once per
// row.
QStringList codigos(const QVector<TItemIBPT>& itens)
{
    QStringList r;
    for (const auto& i : itens) r << i.codigo;
    return r;
}

struct CasoLeitor
{
    const char* nome;
    QByteArray conteudo;
    QStringList lidos;   // codes read, in order
    QStringList retidos; // of those, the ones the table keeps
    QVector<int> linhasComErro;
};

// GoogleTest finds this by the type's namespace and prints the case name; without it a failure
// would dump the bytes of the struct.
void PrintTo(const CasoLeitor& c, std::ostream* os)
{
    *os << c.nome;
}

class LeitorIBPTTest : public ::testing::TestWithParam<CasoLeitor>
{
};

TEST_P(LeitorIBPTTest, ReadsAndKeeps)
{
    const CasoLeitor& c = GetParam();
    // Two steps kept apart: Ler returns each row it can read, and Retidos then picks those meant
    // for the table. An ex-tariff row is therefore read without error and dropped later.
    const TArquivoIBPT a = TLeitorIBPT::Ler(c.conteudo);
    EXPECT_EQ(codigos(a.itens), c.lidos);
    EXPECT_EQ(codigos(TTabelaIBPT::Retidos(a)), c.retidos);
    QVector<int> erros;
    for (const auto& e : a.erros) erros << e.linha;
    EXPECT_EQ(erros, c.linhasComErro);
}

// An ex of "01", "1" or "02" drops the row, while an empty one, "0" and "A" keep it. Codes of 8, 9
// and 4 digits stay for types 0, 1 and 2; those of 6 and 7 digits are dropped. Lines are refused
// for too few fields, all fields empty, type X, the percentage "abc" and the impossible date
// 31/02. A file without a header loses no record: its first line is read as data.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, LeitorIBPTTest,
    ::testing::Values(
        CasoLeitor{"ExTariffRowsDropped",
                   kCabecalho + linha("01012100", "", "0", "Cavalos") + linha("01012100", "01", "0", "Cavalos ex 01") +
                       linha("22030000", "0", "0", "Cervejas") + linha("22030000", "A", "0", "Cervejas ex A"),
                   {"01012100", "01012100", "22030000", "22030000"},
                   {"01012100", "22030000", "22030000"},
                   {}},
        CasoLeitor{"OnlyExTariffNcmRows", kCabecalho + linha("01012100", "1", "0", "x") + linha("01012900", "02", "0", "y"),
                   {"01012100", "01012900"}, {}, {}},
        CasoLeitor{"NbsAndServiceListKeptOtherLengthsDropped",
                   kCabecalho + linha("101011100", "", "1", "Servicos NBS") + linha("0101", "", "2", "Analise") +
                       linha("010121", "", "0", "Posicao") + linha("0101210", "", "0", "sete"),
                   {"101011100", "0101", "010121", "0101210"},
                   {"101011100", "0101"},
                   {}},
        CasoLeitor{"BadLinesListedAndSkipped",
                   kCabecalho + linha("01012100", "", "0", "Bom") + "01012900;;0;faltam campos\n" + ";;;;;;;;;;;;\n" +
                       linha("01013000", "", "X", "tipo ruim") + linha("01019000", "", "0", "perc", "abc") +
                       "02011000;;0;data;1;1;1;1;31/02/2027;30/06/2027;K;V;F\n" + "\n" + linha("02012000", "", "0", "Fim"),
                   {"01012100", "02012000"},
                   {"01012100", "02012000"},
                   {3, 4, 5, 6, 7}},
        CasoLeitor{"QuotedFieldsWithSeparatorsAndCrLf",
                   kCabecalho +
                       "\"01012100\";\"\";\"0\";\"Cavalos; \"\"puros\"\"\";\"4.20\";\"5,2\";\"18\";\"0\";\"01/01/2027\";"
                       "\"30/06/2027\";\"A1\";\"27.1.A\";\"IBPT\"\r\n",
                   {"01012100"}, {"01012100"}, {}},
        CasoLeitor{"NoHeaderFirstRecordKept", linha("01012100", "", "0", "Sem cabecalho"), {"01012100"}, {"01012100"}, {}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(LeitorIBPT, FieldsValuesAndEncodings)
{
    const TArquivoIBPT q = TLeitorIBPT::Ler(
        kCabecalho + "\"01012100\";\"\";\"0\";\"Cavalos; \"\"puros\"\"\";\"4.20\";\"5,2\";\"18\";\"\";\"01/01/2027\";"
                     "\"30/06/2027\";\"A1\";\"27.1.A\";\"IBPT\"\n" +
        linha("02012000", "", "0", "Outro", "13,45"));
    // Stops here on failure, because both items are read by index below.
    ASSERT_EQ(q.itens.size(), 2);
    const TItemIBPT& i = q.itens[0];
    // Inside quotes the separator is plain text and a doubled quote stands for one.
    EXPECT_EQ(i.descricao, "Cavalos; \"puros\"");
    // Percentages are normalized to a decimal point without trailing zeros, whichever mark the
    // file uses: "4.20" gives 4.2 and "13,45" gives 13.45.
    EXPECT_EQ(i.nacionalFederal, "4.2");
    EXPECT_EQ(i.importadosFederal, "5.2");
    EXPECT_EQ(i.estadual, "18");
    // An empty percentage is read as zero, not as an error.
    EXPECT_EQ(i.municipal, "0");
    EXPECT_EQ(q.itens[1].nacionalFederal, "13.45");
    EXPECT_EQ(q.vigenciaInicio, QDate(2027, 1, 1));
    EXPECT_EQ(q.vigenciaFim, QDate(2027, 6, 30));
    // The data of the whole file come from its first record: the second one has the key A1B2C3.
    EXPECT_EQ(q.chave, "A1");
    EXPECT_EQ(q.versao, "27.1.A");
    EXPECT_EQ(q.fonte, "IBPT");

    // The same description in Latin-1 and in UTF-8 with its mark.
    const TArquivoIBPT latin = TLeitorIBPT::Ler(kCabecalho + linha("64029990", "", "0", "Cal\xE7" "ados de borracha"));
    // The three leading bytes are the UTF-8 mark and must not end up in the header. The literal is
    // split after the escape because the "a" that follows is a hexadecimal digit and would be read
    // as part of it.
    const TArquivoIBPT utf8 =
        TLeitorIBPT::Ler("\xEF\xBB\xBF" + kCabecalho + linha("64029990", "", "0", "Cal\xC3\xA7" "ados de borracha"));
    ASSERT_EQ(latin.itens.size(), 1);
    ASSERT_EQ(utf8.itens.size(), 1);
    // The single byte E7 is not valid UTF-8 on its own, so the text has to be decoded as Latin-1.
    EXPECT_EQ(latin.itens[0].descricao, QStringLiteral("Calçados de borracha"));
    EXPECT_EQ(utf8.itens[0].descricao, QStringLiteral("Calçados de borracha"));
}

TEST(LeitorIBPT, FileNameOnlyFromTwoLetters)
{
    EXPECT_EQ(TTabelaIBPT::NomeArquivo("to"), "TabelaIBPTaxTO.csv");
    // The name becomes part of an address and of a path on disk, so anything but two letters gives
    // an empty name, and separators or dots cannot get in.
    for (const char* uf : {"", "S", "SPX", "S1", "../", "S/"}) EXPECT_TRUE(TTabelaIBPT::NomeArquivo(uf).isEmpty()) << uf;
}

// --- Database -------------------------------------------------------------------------------

class TabelaIBPTBanco : public testsupport::BancoTeste
{
protected:
    // One text per row for whole-table comparisons. Sorting is by text, so 0101 comes before
    // 01012100. Values are trimmed so that padding of fixed-length columns does not count.
    QStringList linhasIBPT()
    {
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT CODIGO, EX, TIPO, NACIONALFEDERAL, ESTADUAL, VIGENCIAINICIO, VIGENCIAFIM, "
                                     "VERSAO FROM IBPT ORDER BY CODIGO");
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 8; ++i) c << q.value(i).toString().trimmed();
            r << c.join('|');
        }
        return r;
    }
    // Opens a company in the given state; the window takes from it the state whose file it
    // downloads. The number is set before AbreEmpresa, which receives no argument.
    void empresa(const QString& uf)
    {
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (1, 'LOJA TESTE LTDA', 'LOJA', ?)", {uf});
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
};

TEST_F(TabelaIBPTBanco, ReplacesWholeTableAndKeepsOldRowsOnFailure)
{
    // An old row whose code is not in the new file, so that a replacement can be told from an
    // addition.
    dados->Executa("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO) VALUES ('99999999', '0', '0', 'ANTIGA')");
    dados->Commit();
    TTabelaIBPT t(*dados);
    // Four records are read and three go on: the one with ex 03 is dropped before it reaches the
    // table.
    const auto itens = TTabelaIBPT::Retidos(TLeitorIBPT::Ler(kCabecalho + linha("01012100", "", "0", "Cavalos") +
                                                             linha("101011100", "", "1", "NBS") +
                                                             linha("0101", "", "2", "LC") +
                                                             linha("01012100", "03", "0", "ex")));
    QString erro;
    ASSERT_TRUE(t.Substituir(itens, &erro)) << erro.toStdString();
    // An empty ex is stored as 0, and the validity dates of the file are repeated in each row.
    EXPECT_EQ(linhasIBPT(), (QStringList{"0101|0|2|4.2|18|01/01/2027|30/06/2027|27.1.A",
                                         "01012100|0|0|4.2|18|01/01/2027|30/06/2027|27.1.A",
                                         "101011100|0|1|4.2|18|01/01/2027|30/06/2027|27.1.A"}));

    // A value the column cannot hold fails the whole replacement: the previous table stays.
    auto ruins = itens;
    // The second item is spoiled, not the first, so the failure comes with the replacement already
    // under way. Keeping the old rows then requires undoing what was done before it.
    ruins[1].descricao = QString(300, QLatin1Char('D'));
    ASSERT_FALSE(t.Substituir(ruins, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(linhasIBPT().size(), 3);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM IBPT WHERE CODIGO = '01012100'").toInt(), 1);
    // Also seen by another terminal.
    auto outra = OutraConexao();
    // A separate connection sees only committed data, which rules out a half-finished replacement
    // visible in this transaction alone.
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM IBPT").toInt(), 3);
}

class DownloadIBPT : public TabelaIBPTBanco
{
protected:
    void SetUp() override
    {
        TabelaIBPTBanco::SetUp();
        // Each request is recorded before it is answered, the 404 ones too, so the tests can count
        // what reached the server.
        srv.srv().Get(R"(/ibpt/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            if (req.matches[1] != "TabelaIBPTaxSP.csv") {
                res.status = 404;
                return;
            }
            // `corpo` is read when the request arrives, so a test may replace it after SetUp.
            res.set_content(corpo, "text/csv");
        });
        srv.start();
        // The server's certificate comes from the test PKI; without this root the HTTPS connection
        // would be refused.
        cfg.raizes = {testsupport::TestPki::get().caFile};
        cfg.timeOutMs = 10000;
    }
    QString base() const { return srv.url(QStringLiteral("/ibpt/")); }

    std::string corpo = (kCabecalho + linha("01012100", "", "0", "Cavalos")).toStdString();
    testsupport::TestHttpsServer srv{testsupport::TestPki::get().servidorCertFile,
                                     testsupport::TestPki::get().servidorKeyFile};
    tabelasfiscais::TConfigDownloadIBPT cfg;
};

TEST_F(DownloadIBPT, SavesTheStatesFileIntoIbptFolder)
{
    TTabelaIBPT t(*dados);
    t.DefinirPastaBase(pasta.path());
    // The state is given in lower case, while both the requested address and the saved file use
    // SP.
    const auto r = t.Baixar(base(), "sp", cfg);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.caminho, QDir(pasta.path()).filePath("IBPT/TabelaIBPTaxSP.csv"));
    QFile f(r.caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is saved as served, byte for byte; reading and filtering it come later.
    EXPECT_EQ(f.readAll().toStdString(), corpo);
    ASSERT_EQ(srv.requisicoes().size(), 1u);
    EXPECT_EQ(srv.requisicoes()[0].path, "/ibpt/TabelaIBPTaxSP.csv");
}

TEST_F(DownloadIBPT, RefusedAddressesAndAnswersSaveNothing)
{
    TTabelaIBPT t(*dados);
    t.DefinirPastaBase(pasta.path());
    QString http = base();
    // Same host, port and path, so the scheme alone is the reason for the refusal.
    http.replace("https://", "http://");
    struct Caso
    {
        const char* nome;
        QString url, uf;
        // Zero keeps the default cap. The 20 bytes of the last case are fewer than the header line
        // alone.
        qint64 limite;
        size_t requisicoes; // reaching the server
    } casos[] = {
        {"http", http, "SP", 0, 0},
        {"ftp", "ftp://127.0.0.1/ibpt/", "SP", 0, 0},
        {"bad state", base(), "S1", 0, 0},
        {"not found", base(), "RJ", 0, 1},
        {"over the cap", base(), "SP", 20, 1},
    };
    for (const Caso& c : casos) {
        // The server's list grows over the cases, so each one compares with the count before it.
        const size_t antes = srv.requisicoes().size();
        // A copy, so that the small cap does not stay in force for a later test step.
        auto k = cfg;
        if (c.limite > 0) k.tamanhoMaximo = c.limite;
        const auto r = t.Baixar(c.url, c.uf, k);
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_FALSE(r.erro.isEmpty()) << c.nome;
        // A wrong scheme or state is refused before any connection is made; a missing or oversized
        // file is noticed only after one request.
        EXPECT_EQ(srv.requisicoes().size() - antes, c.requisicoes) << c.nome;
        // Above all for the oversized answer: the part already received must not stay behind as a
        // file.
        EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("IBPT/TabelaIBPTaxSP.csv"))) << c.nome;
    }
    // An address of blanks counts as none and gets its own message.
    EXPECT_EQ(t.Baixar("  ", "SP", cfg).erro, TTabelaIBPT::kSemUrl);
}

// --- The window -----------------------------------------------------------------------------

TEST_F(DownloadIBPT, WindowDownloadsPreviewsAndReplaces)
{
    empresa("SP");
    // Three readable records and one bad line. The ex-tariff record makes the number read (3)
    // differ from the number kept (2).
    corpo = (kCabecalho + linha("01012100", "", "0", "Cavalos") + linha("01012100", "01", "0", "ex") +
             "linha;ruim\n" + linha("0101", "", "2", "Analise"))
                .toStdString();
    dados->Executa("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO) VALUES ('99999999', '0', '0', 'ANTIGA')");
    dados->Commit();
    TfrmIBPT f(*dados);
    // Set before the first click, so that the download goes to the test's folder.
    f.Tabela().DefinirPastaBase(pasta.path());
    f.ConfigDownload() = cfg;
    f.show();

    f.btnDownload->click();
    // Nothing has been typed as the address yet.
    EXPECT_EQ(dialogos->registros.last().texto, TTabelaIBPT::kSemUrl);

    f.cbUrl->setEditText(base());
    f.btnDownload->click();
    EXPECT_EQ(f.edtCaminho->text(), QDir(pasta.path()).filePath("IBPT/TabelaIBPTaxSP.csv"));
    // The message counts the records read, including the ex-tariff one; the grid and lblQuantidade
    // show the two that will be stored.
    EXPECT_EQ(dialogos->registros.last().texto, "Iniciando a importação de 3 registros...");
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    EXPECT_EQ(f.DBGrid1->item(0, 0)->text(), "01012100");
    // The window shows the rate with a decimal comma, two places and the percent sign, though the
    // reader holds it as 4.2.
    EXPECT_EQ(f.DBGrid1->item(0, 4)->text(), "4,20 %");
    EXPECT_EQ(f.DBGrid1->item(1, 2)->text(), "2");
    EXPECT_EQ(f.lblQuantidade->text(), "2");
    EXPECT_EQ(f.lblVigencia->text(), "01/01/2027 a 30/06/2027");
    EXPECT_TRUE(f.memErros->toPlainText().contains("linha;ruim"));
    // A bad line is listed but does not block the import while there are rows to store.
    ASSERT_TRUE(f.btnConfirma->isEnabled());

    // No: nothing changes.
    dialogos->respostas = {0};
    // The answer is scripted before the click because the dialog takes it from the list: 0
    // declines and 1 confirms.
    f.btnConfirma->click();
    EXPECT_EQ(dialogos->registros.last().texto, "Confirma a importação dos registros do arquivo?");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM IBPT").toInt(), 1);

    dialogos->respostas = {1};
    f.btnConfirma->click();
    EXPECT_EQ(dialogos->registros.last().texto, "NCMS inseridos com sucesso! ");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The two new rows and not three: the old one was removed, as the next check confirms.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM IBPT").toInt(), 2);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM IBPT WHERE CODIGO = '99999999'").toInt(), 0);
}

TEST_F(TabelaIBPTBanco, WindowMissingAndUnusableFiles)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Replaces the file choice with a scripted one and fills `janelas`. With no file scripted, the
    // choice counts as cancelled.
    auto troca = testsupport::InstalarJanelas(janelas);
    TfrmIBPT f(*dados);
    f.show();
    f.edtCaminho->setText(pasta.filePath("nao_existe.csv"));
    f.btnAtualizar->click(); // the file choice is cancelled
    EXPECT_EQ(dialogos->registros.last().texto, "Nenhum arquivo selecionado ou arquivo não encontrado!");
    // Choosing a file and cancelling gives another message than refreshing with a path that does
    // not exist.
    f.btnArquivo->click();
    EXPECT_EQ(dialogos->registros.last().texto, "Arquivo Inválido!");

    const QString ruim = pasta.filePath("ruim.csv");
    QFile r(ruim);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    // A header and one line with three fields: the file opens, but no record can be read from it.
    r.write(kCabecalho + "so;tres;campos\n");
    r.close();
    janelas->arquivos = {ruim};
    f.btnArquivo->click();
    EXPECT_EQ(dialogos->registros.last().texto, TTabelaIBPT::kErroArquivo);
    // The refused line is still shown, so the user can see why the file was not accepted.
    EXPECT_TRUE(f.memErros->toPlainText().contains("so;tres;campos"));
    // Without a single usable row the import cannot be confirmed, which keeps the current table
    // from being replaced by nothing.
    EXPECT_FALSE(f.btnConfirma->isEnabled());
}

} // namespace
