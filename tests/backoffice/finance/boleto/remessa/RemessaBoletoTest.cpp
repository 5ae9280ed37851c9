// The boleto remittance over a throwaway database: which receivables are gathered (the current
// company's only), generation (lines frozen, the receivables flagged, the file in the remittance
// folder checked field by field against the CNAB tables and against golden files of two titles
// with fine and interest), the refusals that leave nothing behind, cancel, processed, and a
// second process killed between the commit and the file's final name.
#include "RemessaTeste.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/cnab/CamposCnab.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

using namespace testcnab;
using namespace remessateste;

namespace {

// Child: database, program folder, remittance, kill point. Generates the remittance and is killed
// at the point.
const bool g_filho = testsupport::RegistrarFilho(QStringLiteral("remessa-morta"), [](const QStringList& a) {
    // Substitutions the parent test installed do not exist in this new process, so the clock, the
    // dialogs and the failure points are installed again, before any database work. The clock uses
    // the same kAgora as the parent's checks.
    TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(kAgora));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    // The arguments arrive in the order the parent passes them: 0 database file, 1 program path, 2
    // remittance id, 3 name of the point to die at.
    TServico<TPontosDeFalha>::Instalar(std::make_unique<testsupport::MorrerEm>(a.value(3).toStdString()));
    TDados d(nullptr, a.value(1));
    QString erro;
    if (!d.Conectar(testsupport::ConfigDoTeste(a.value(0)), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        // Codes 2 (no connection) and 3 (generation returned or threw) are both normal exits. The
        // parent requires a crash exit, so either one fails its test, with the text from stderr as
        // the explanation.
        return 2;
    }
    // No login happens here, so the company and user are set by hand before AbreEmpresa.
    d.idEmpresa = 1;
    d.idUsuario = 1;
    d.AbreEmpresa();
    TdtmCBR cbr(d);
    try {
        TRemessaBoleto(d, cbr).Gerar(a.value(2).toLongLong());
        // Reached only when Gerar returned, which means the requested point did not kill the
        // process.
        std::fprintf(stderr, "gerou sem morrer\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 3;
});

TEST_F(RemessaBoleto, GathersOnlyTheCompanysOpenBoletosNotYetSentOrToResend)
{
    struct Caso
    {
        int codigo;
        const char* situacao;
        const char* tipo;
        const char* remessa;
        const char* reenviar;
        int empresa;
        // Expected outcome: whether IncluirTitulos links this receivable to the new remittance.
        // Apart from row 3, which combines sent with resend, each refused row differs from row 1
        // in a single column, so a failure points at one condition.
        bool ligado;
    } casos[] = {
        {1, "A", "B", "N", "N", 1, true},  // open boleto never sent
        {2, "A", "B", "S", "N", 1, false}, // sent already
        {3, "A", "B", "S", "S", 1, true},  // sent, to send again
        {4, "P", "B", "N", "N", 1, false}, // partly paid
        {5, "T", "B", "N", "N", 1, false}, // settled
        {6, "A", "C", "N", "N", 1, false}, // cheque
        {7, "A", "B", "N", "N", 2, false}, // another company's
    };
    for (const Caso& c : casos)
        receber(c.codigo, 300 + c.codigo, "10.00", QDate(2027, 1, 10), 10, c.situacao, c.tipo, c.remessa, c.reenviar,
                c.empresa);
    // An open, unsent boleto of company 1 that would qualify like row 1, except that it already
    // carries another remittance's uuid. It must be neither gathered nor have that link
    // overwritten.
    d->Executa("INSERT INTO CRECEBER (CODIGO, TIPO, SITUACAO, FKEMPRESA, REMESSA, ID_CBR_REMESSA_UUID) "
               "VALUES (8, 'B', 'A', 1, 'N', '{outra}')");
    d->Commit();

    TRemessaBoleto r = rem();
    const TCabecalhoRemessa cab = r.NovoCabecalho();
    // The header has not been saved yet: linking needs only its uuid, and the codes of the linked
    // receivables are returned.
    EXPECT_EQ(r.IncluirTitulos(cab.uuid), (QList<int>{1, 3}));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(col("SELECT ID_CBR_REMESSA_UUID FROM CRECEBER WHERE CODIGO = ?", {c.codigo}), c.ligado ? cab.uuid : "");
    }
    EXPECT_EQ(col("SELECT ID_CBR_REMESSA_UUID FROM CRECEBER WHERE CODIGO = 8"), "{outra}");
    const QList<TTituloRemessa> lista = r.Titulos(cab.uuid);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].reenvio, "Não");
    EXPECT_EQ(lista[1].reenvio, "Sim");

    // "Excluir" frees one; "Limpar" frees the rest and queues them to be sent again.
    r.ExcluirTitulo(cab.uuid, 1);
    EXPECT_EQ(col("SELECT ID_CBR_REMESSA_UUID FROM CRECEBER WHERE CODIGO = 1"), "");
    r.Limpar(cab.uuid);
    // COALESCE is needed because concatenating a NULL link would make the whole result NULL. "NS"
    // therefore reads as no link, REMESSA back from 'S' to 'N', and REMESSA_REENVIAR 'S'.
    EXPECT_EQ(col("SELECT COALESCE(ID_CBR_REMESSA_UUID, '') || REMESSA || REMESSA_REENVIAR FROM CRECEBER WHERE CODIGO = 3"), "NS");
    EXPECT_TRUE(r.Titulos(cab.uuid).isEmpty());
}

TEST_F(RemessaBoleto, NewHeaderCopiesTheSettingsAndNeedsThem)
{
    TRemessaBoleto r = rem();
    TCabecalhoRemessa c = r.NovoCabecalho();
    // A uuid in text form has 36 characters, and the enclosing braces make 38.
    EXPECT_EQ(c.uuid.size(), 38);
    EXPECT_EQ(c.data, kAgora);
    EXPECT_EQ(c.banco, 756);
    EXPECT_EQ(c.agencia, "4327");
    EXPECT_EQ(c.codigoCedente, "1234567");
    EXPECT_EQ(c.carteira, "1");
    const qint64 id = r.Gravar(c);
    EXPECT_GT(id, 0);
    // One query checks two columns: a new header is stored as not cancelled ('N') and under the
    // uuid it was given in memory.
    EXPECT_EQ(col("SELECT CANCELADA || ID_CBR_REMESSA_UUID FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}), "N" + c.uuid);
    // Saving a second, fresh header must give a larger id. The assignment also replaces c, so the
    // earlier uuid is no longer held there.
    EXPECT_GT(rem().Gravar(c = r.NovoCabecalho()), id);

    // Without the settings row there is nothing to copy from, so NovoCabecalho must refuse instead
    // of returning a header with blank bank data.
    d->Executa("DELETE FROM CBR_CONFIG");
    d->Commit();
    EXPECT_EQ(erro([&] { r.NovoCabecalho(); }),
              "Erro, não foi localizado registro de configuração para gerar a remessa, favor conferir!");
}

// Two titles with fine and interest: the file in the folder follows the CNAB tables field by field
// and equals its golden file; the lines are frozen and the receivables flagged.
TEST_F(RemessaBoleto, GeneratedFileFollowsTheLayoutAndCarriesFineAndInterest)
{
    struct Caso
    {
        const char* banco;
        const char* cnab;
        const char* golden;
    } casos[] = {
        {"cobBancoSicoob", "CNAB 240", "remessa_sicoob_240.rem"},
        {"cobBancoDoBrasil", "CNAB 240", "remessa_bb_240.rem"},
        {"cobBancoSicoob", "CNAB 400", "remessa_sicoob_400.rem"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        // All cases share one database and folder. Leftover rows would be gathered or counted
        // again, and a leftover file would break the check that the folder holds exactly one.
        d->Executa("DELETE FROM CBR_REMESSA_TITULOS");
        d->Executa("DELETE FROM CBR_REMESSA");
        d->Executa("DELETE FROM CRECEBER");
        d->Commit();
        for (const QString& f : arquivos()) QFile::remove(cobranca + "/Remessa/" + f);
        // Must come before nova(), because a new header copies the bank from the settings and
        // generation refuses a header whose bank differs from them.
        configurar(*d, cobranca, c.banco, c.cnab);
        receber(51, 345, "123.45", QDate(2027, 1, 17), 10);
        receber(52, 346, "9876.54", QDate(2027, 2, 17), 11);
        // Were this one gathered, the title count would be 3 and the batch total 1000499 cents
        // instead of 999999.
        receber(53, 347, "5.00", QDate(2027, 2, 17), 11, "A", "B", "N", "N", 2); // another company's
        const qint64 id = nova();
        const TResultadoRemessa res = rem().Gerar(id);
        EXPECT_EQ(res.arquivo, QDir(cobranca + "/Remessa").filePath(TRemessaBoleto::NomeArquivo(id)));
        EXPECT_EQ(res.titulos, 2);
        EXPECT_EQ(arquivos(), QStringList{TRemessaBoleto::NomeArquivo(id)});
        const QByteArray arq = ler(res.arquivo);
        EXPECT_EQ(arq, golden(c.golden, arq));
        // The stored text is compared with the file stripped of its outer whitespace, such as a
        // final line break.
        EXPECT_EQ(col("SELECT ARQUIVO FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}).toLatin1(), arq.trimmed());
        EXPECT_EQ(col("SELECT LOCAL_ARQUIVO FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}), res.arquivo);
        EXPECT_EQ(d->Valor("SELECT DATA_GERACAO FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}).toDateTime(), kAgora);
        for (int codigo : {51, 52}) {
            // "SN" plus the path: sent, not queued to be sent again, and pointing at the file that
            // carried it.
            EXPECT_EQ(col("SELECT REMESSA || REMESSA_REENVIAR || REMESSA_ARQUIVO FROM CRECEBER WHERE CODIGO = ?", {codigo}),
                      "SN" + res.arquivo);
            EXPECT_EQ(d->Valor("SELECT REMESSA_DATA FROM CRECEBER WHERE CODIGO = ?", {codigo}).toDate(), kAgora.date());
        }
        // The '-' stands for a NULL link, so "N-" means the other company's receivable was neither
        // flagged nor linked.
        EXPECT_EQ(col("SELECT REMESSA || COALESCE(ID_CBR_REMESSA_UUID, '-') FROM CRECEBER WHERE CODIGO = 53"), "N-");
        const QList<TLinhaRemessa> linhas = rem().Linhas(id);
        ASSERT_EQ(linhas.size(), 2);
        EXPECT_EQ(linhas[0].nboleto, 345);
        EXPECT_EQ(linhas[0].cnpjcpf, "12345678909");
        EXPECT_EQ(linhas[0].cep, "01001000");
        // The raw value counts ten-thousandths: 9876.54 x 10000 = 98765400.
        EXPECT_EQ(linhas[1].valor, Currency::fromRaw(98765400));

        if (QByteArray(c.cnab) == "CNAB 240") {
            const QList<QByteArray> l = Linhas(arq, 240);
            // Ten lines: file header, batch header, three segments (P, Q, R) for each of two
            // titles, batch trailer and file trailer.
            ASSERT_EQ(l.size(), 10);
            ConferirLinha(l[0], Header240(), "header");
            ConferirLinha(l[1], HeaderLote240(), "header do lote");
            for (int i = 0; i < 2; ++i) {
                // Segments start at index 2 and take three lines per title: P, Q, R are at 2, 3, 4
                // for the first and 5, 6, 7 for the second.
                const QByteArray& p = l[2 + 3 * i];
                const QByteArray& r = l[4 + 3 * i];
                ConferirLinha(p, SegmentoP(), QString("P%1").arg(i + 1));
                ConferirLinha(l[3 + 3 * i], SegmentoQ(), QString("Q%1").arg(i + 1));
                ConferirLinha(r, SegmentoR(), QString("R%1").arg(i + 1));
                // The number runs on through the batch's segments without restarting per title, so
                // the P segments carry 1 and 4.
                EXPECT_EQ(Campo(p, SegmentoP(), "sequencial").toInt(), 3 * i + 1);
                // 1% a month from the day after the due date; 2% fine from the same day.
                EXPECT_EQ(Campo(p, SegmentoP(), "codigoJuros"), "2");
                EXPECT_EQ(Campo(p, SegmentoP(), "dataJuros"), i == 0 ? "18012027" : "18022027");
                // The rate has two implied decimals: 100 is 1.00%, and the fine's 200 below is
                // 2.00%.
                EXPECT_EQ(Campo(p, SegmentoP(), "juros"), "000000000000100");
                EXPECT_EQ(Campo(r, SegmentoR(), "codigoMulta"), "2");
                EXPECT_EQ(Campo(r, SegmentoR(), "dataMulta"), i == 0 ? "18012027" : "18022027");
                EXPECT_EQ(Campo(r, SegmentoR(), "multa"), "000000000000200");
            }
            EXPECT_EQ(Campo(l[2], SegmentoP(), "numeroDocumento").trimmed(), "345");
            EXPECT_EQ(Campo(l[2], SegmentoP(), "valor"), "000000000012345");
            ConferirLinha(l[8], TrailerLote240(), "trailer do lote");
            // The batch counts its own header and trailer with the six segments: 1 + 6 + 1 = 8.
            // The file trailer further down counts all 10 lines.
            EXPECT_EQ(Campo(l[8], TrailerLote240(), "registros"), "000008");
            EXPECT_EQ(Campo(l[8], TrailerLote240(), "qtdSimples"), "000002");
            // In cents, 12345 + 987654 = 999999, the sum of the two titles.
            EXPECT_EQ(Campo(l[8], TrailerLote240(), "valorSimples"), "00000000000999999");
            ConferirLinha(l[9], Trailer240(), "trailer do arquivo");
            EXPECT_EQ(Campo(l[9], Trailer240(), "registros"), "000010");
            // The file's sequence number is the remittance id itself.
            EXPECT_EQ(Campo(l[0], Header240(), "nsa").toLongLong(), id);
        } else {
            // The tables in this branch are Sicoob's, the only bank with a CNAB 400 case above.
            // Another bank's 400 case would need its own tables here.
            const QList<QByteArray> l = Linhas(arq, 400);
            ASSERT_EQ(l.size(), 4);
            ConferirLinha(l[0], Header400Sicoob(), "header");
            for (int i = 1; i <= 2; ++i) {
                ConferirLinha(l[i], Detalhe400Sicoob(), QString("detalhe %1").arg(i));
                // The file header is record 1, so the details are 2 and 3 and the trailer is 4.
                EXPECT_EQ(Campo(l[i], Detalhe400Sicoob(), "sequencial").toInt(), i + 1);
                // Here the rates have four implied decimals, unlike the 240 layout: 010000 is
                // 1.0000% and 020000 is 2.0000%.
                EXPECT_EQ(Campo(l[i], Detalhe400Sicoob(), "taxaMora"), "010000");
                EXPECT_EQ(Campo(l[i], Detalhe400Sicoob(), "taxaMulta"), "020000");
            }
            ConferirLinha(l[3], Trailer400(), "trailer");
            EXPECT_EQ(Campo(l[3], Trailer400(), "sequencial"), "000004");
        }

        // A second generation is refused with the file's name.
        EXPECT_EQ(erro([&] { rem().Gerar(id); }), "Arquivo de Remessa já foi gerado!" + res.arquivo);
    }
}

// Refusals of the generation: each leaves no line, no flag and no file (not even the temporary one).
TEST_F(RemessaBoleto, RefusedGenerationLeavesNothing)
{
    struct Caso
    {
        const char* nome;
        bool antes; // prepared before the remittance is saved
        std::function<void()> preparar;
        const char* mensagem;
    } casos[] = {
        {"documento de 12 dígitos", true, [this] { receber(62, 362, "10.00", QDate(2027, 1, 10), 12); },
         "Ocorreu erro na geraçao do arquivo da remessa:\r\n\r\nErro com CPF/CNPJ Cliente: \r\n123456789012 | Doze Dígitos"},
        {"banco trocado", false,
         [this] {
             // The saved header now says bank 1 while the settings still say 756.
             d->Executa("UPDATE CBR_REMESSA SET IDBANCO = 1");
             d->Commit();
         },
         "Ocorreu erro na geraçao do arquivo da remessa:\r\n\r\nBanco gerado nesta remessa difere da configuração selecionada!"},
        {"sem títulos", false,
         [this] {
             // The header stays, but with the links gone no receivable belongs to it any more.
             d->Executa("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = NULL");
             d->Commit();
         },
         "Ocorreu erro na geraçao do arquivo da remessa:\r\n\r\nNão foram encontrados Títulos para Geração da Remessa, "
         "favor verificar!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // CBR_REMESSA_TITULOS is not cleared here, since every case must leave it empty, and the
        // count below covers the whole table.
        d->Executa("DELETE FROM CBR_REMESSA");
        d->Executa("DELETE FROM CRECEBER");
        d->Commit();
        receber(61, 361, "10.00", QDate(2027, 1, 10), 10);
        // The client with the bad document has to exist when nova() gathers receivables. The other
        // two cases alter what nova() has already saved, so they run after it.
        if (c.antes) c.preparar();
        const qint64 id = nova();
        if (!c.antes) c.preparar();
        EXPECT_EQ(erro([&] { rem().Gerar(id); }), c.mensagem);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CBR_REMESSA_TITULOS"), 0);
        // Counts every receivable, so it also proves that the valid title 61 was not flagged when
        // title 62 alone caused the refusal.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE REMESSA = 'S' OR REMESSA_ARQUIVO IS NOT NULL"), 0);
        EXPECT_EQ(col("SELECT COALESCE(LOCAL_ARQUIVO, '') FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}), "");
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(' ').toStdString();
    }
}

TEST_F(RemessaBoleto, CancelUnlinksAndProcessedLocks)
{
    receber(71, 371, "10.00", QDate(2027, 1, 10));
    receber(72, 372, "20.00", QDate(2027, 1, 10));
    const qint64 cancelada = nova();
    rem().Cancelar(cancelada);
    EXPECT_EQ(col("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {cancelada}), "S");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE ID_CBR_REMESSA_UUID IS NOT NULL"), 0);
    EXPECT_TRUE(rem().Lista().isEmpty());

    // The cancelled remittance released 71 and 72, still unsent, so this one can gather them
    // again.
    const qint64 id = nova();
    const TResultadoRemessa res = rem().Gerar(id);
    ASSERT_EQ(rem().Lista().size(), 1);
    EXPECT_FALSE(rem().Lista().first().Processada());
    rem().MarcarProcessada(id);
    const TCabecalhoRemessa c = *rem().Ler(id);
    EXPECT_EQ(c.dataProcBanco, kAgora);
    EXPECT_EQ(erro([&] { rem().MarcarProcessada(id); }), "Remessa já processada pelo banco!");
    // The refusal wraps the same reason in the cancellation's own message, and the row must remain
    // not cancelled.
    EXPECT_EQ(erro([&] { rem().Cancelar(id); }),
              "Ocorreu erro ao tentar cancelar a Remessa.\r\n\r\nRemessa já processada pelo banco!");
    EXPECT_EQ(col("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}), "N");
    // A generated remittance cancelled keeps its receivables' sent flags.
    const qint64 outra = nova();
    // 71 and 72 are flagged as sent and not marked for resending, so the new remittance is saved
    // without titles. The refused cancellation did not reset the flags.
    EXPECT_TRUE(rem().Titulos(rem().Ler(outra)->uuid).isEmpty());
    EXPECT_EQ(col("SELECT REMESSA FROM CRECEBER WHERE CODIGO = 71"), "S");
}

TEST_F(RemessaBoleto, InstructionCodes)
{
    struct Caso
    {
        int banco;
        const char* texto;
        const char* i1;
        const char* i2;
    } casos[] = {{756, "", "00", "00"}, {756, "5", "50", "50"}, {756, " 123 ", "12", "12"}, {33, "7", "70", "2"}};
    // The text is trimmed, cut to two characters and filled with zeros on the right: "5" gives
    // "50", " 123 " gives "12", empty gives "00". The second code matches the first for bank 756,
    // but for bank 33 the text "7" gives "2".
    for (const Caso& c : casos) {
        EXPECT_EQ(TRemessaBoleto::CodigoInstrucao(c.texto), c.i1) << c.texto;
        EXPECT_EQ(TRemessaBoleto::CodigoInstrucao2(c.banco, c.texto), c.i2) << c.texto;
    }
    EXPECT_EQ(TRemessaBoleto::DocumentoLimpo(" (123.456.789-09), /"), "12345678909");
}

// A second process generating the remittance is killed (SIGKILL) before the commit and between the
// commit and the file's final name: afterwards the remittance is either not generated with no file
// left, or generated with its file in place once the screen's recovery ran.
TEST_F(RemessaBoleto, KilledGenerationLeavesDatabaseAndFolderConsistent)
{
    const struct
    {
        const char* ponto;
        // Whether the commit came before the kill, and so whether the remittance must count as
        // generated afterwards.
        bool gerada;
    } casos[] = {{"remessa.arquivo_temporario", false}, {"remessa.antes_commit", false}, {"remessa.gravada", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ponto);
        d->Executa("DELETE FROM CBR_REMESSA_TITULOS");
        d->Executa("DELETE FROM CBR_REMESSA");
        d->Executa("DELETE FROM CRECEBER");
        d->Commit();
        for (const QString& f : arquivos()) QFile::remove(cobranca + "/Remessa/" + f);
        receber(81, 381, "10.00", QDate(2027, 1, 10));
        const qint64 id = nova();
        // The parent drops its connection while the child works on the same database, then
        // connects anew to read what survived the kill.
        desconectar();

        QProcess filho;
        filho.setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test executable, started with the name under which the child
        // routine was registered.
        filho.start(QCoreApplication::applicationFilePath(),
                    testsupport::ArgumentosFilho("remessa-morta", {arquivo, exe, QString::number(id), c.ponto}));
        ASSERT_TRUE(filho.waitForFinished(120000));
        // A normal exit means the kill point was not reached. The child's exit code and merged
        // output are then printed to show why.
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.exitCode() << filho.readAll().toStdString();
        conectar();

        const QString nome = TRemessaBoleto::NomeArquivo(id);
        // In all three cases the folder looks the same after the kill, with just the temporary
        // file. Only the database tells a finished generation from an abandoned one.
        EXPECT_EQ(arquivos(), QStringList{TRemessaBoleto::NomeTemporario(nome)});
        // Recovery returns the paths it put in place. For an uncommitted remittance it returns
        // none and the temporary file is removed.
        const QStringList postos = rem().Recuperar();
        const TCabecalhoRemessa cab = *rem().Ler(id);
        EXPECT_EQ(cab.Gerada(), c.gerada);
        if (c.gerada) {
            EXPECT_EQ(postos, QStringList{cab.localArquivo});
            EXPECT_EQ(arquivos(), QStringList{nome});
            EXPECT_EQ(ler(cab.localArquivo).trimmed(),
                      col("SELECT ARQUIVO FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}).toLatin1());
            EXPECT_EQ(col("SELECT REMESSA FROM CRECEBER WHERE CODIGO = 81"), "S");
        } else {
            EXPECT_TRUE(arquivos().isEmpty());
            EXPECT_EQ(col("SELECT REMESSA FROM CRECEBER WHERE CODIGO = 81"), "N");
            // The user generates it again.
            EXPECT_EQ(rem().Gerar(id).arquivo, QDir(cobranca + "/Remessa").filePath(nome));
            EXPECT_EQ(arquivos(), QStringList{nome});
        }
    }
    // A file the user took away (sent, archived elsewhere) is not written again.
    const TCabecalhoRemessa cab = *rem().Ler(rem().Lista().first().id);
    QFile::remove(cab.localArquivo);
    EXPECT_TRUE(rem().Recuperar().isEmpty());
    EXPECT_FALSE(QFile::exists(cab.localArquivo));
}

} // namespace
