// The response store: files of the work folder, their bytes, names and life.
#include "payments/tef/TefExcecoes.h"
#include "common/base/Ambiente.h"
#include "payments/tef/TefRespostas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A provider's response: NSU in 012-000, receipt lines in 029-nnn, the rest through 899.
class RespostaTeste : public TFiscTEFResp
{
public:
    // Rebuilds the properties from the stored lines. Receipt lines are appended, not replaced, so
    // a second call on a response that already has 029 lines would repeat them.
    void ConteudoToProperty() override
    {
        for (int i = 0; i < Conteudo().Count(); ++i) {
            const TFiscTEFLinha& l = Conteudo().GetLinha(i);
            // Only the identification is compared, not the sequence, so for example 029-001 and
            // 029-002 both become receipt lines.
            if (l.Identificacao == 12)
                NSU = l.Informacao.AsString();
            else if (l.Identificacao == 29)
                ImagemComprovante2aVia << l.Informacao.AsString();
            else if (l.Identificacao == 15)
                DataHoraTransacaoLocal = l.Informacao.AsTimeStampSQL();
            else
                ProcessarTipoInterno(l);
        }
    }
};

class TefArmazem : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // Ends in a slash because file names are appended to it directly. The fixture does not create
    // the folder.
    QString pasta() const { return tmp.path() + "/tef/"; }
    std::unique_ptr<TFiscTEFAPIRespostas> novo(bool limpar = true)
    {
        // Giving the store the class RespostaTeste lets responses loaded from disk be interpreted
        // by the same ConteudoToProperty as those made here.
        return std::make_unique<TFiscTEFAPIRespostas>(ClasseResposta<RespostaTeste>(), pasta(), true, limpar);
    }
    // Builds a response from its lines, as a provider would, and then derives the properties. With
    // `confirmar` it has four lines; without it the 899-105 line is left out altogether.
    static std::unique_ptr<RespostaTeste> resposta(const QString& nsu, bool confirmar, const QString& doc = "V1",
                                                   const QString& rede = "REDE")
    {
        auto p = std::make_unique<RespostaTeste>();
        RespostaTeste& r = *p;
        r.Conteudo().GravaInformacao(12, 0, nsu);
        r.Conteudo().GravaInformacao(899, 104, rede);
        r.Conteudo().GravaInformacao(899, 102, doc);
        if (confirmar) r.Conteudo().GravaInformacao(899, 105, "True");
        r.ConteudoToProperty();
        return p;
    }
    // Hidden files are listed too, so a leftover temporary file would show up. The order is by
    // name, which the comparisons rely on.
    QStringList arquivos() const { return QDir(pasta()).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(TefArmazem, ArquivoEmWindows1252ComCRLF)
{
    auto s = novo();
    auto rp = resposta("1", true);
    RespostaTeste& r = *rp;
    r.Conteudo().GravaInformacao(50, 0, "Cartão €");
    s->AdicionarRespostaTEF(r);
    ASSERT_EQ(arquivos(), QStringList{"Fisc_000.tef"});
    QFile f(pasta() + "Fisc_000.tef");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // In Windows-1252 "ã" is the single byte E3 and "€" is 80; in UTF-8 they would take two and
    // three bytes. The CRLF on both sides proves that this is a whole line.
    EXPECT_TRUE(b.contains(QByteArray("\r\n050-000 = \x43\x61\x72\x74\xE3\x6F\x20\x80\r\n")))
        << b.toHex(' ').toStdString();
    // Four lines from resposta() plus the 050-000 line make five. The equal count of bare "\n"
    // shows that no line ends without its "\r".
    EXPECT_EQ(b.count("\r\n"), 5);
    EXPECT_EQ(b.count('\n'), 5);
    EXPECT_TRUE(b.endsWith("\r\n"));

    auto s2 = novo();
    s2->CarregarRespostasDoDiretorioTrabalho();
    ASSERT_EQ(s2->Count(), 1);
    EXPECT_EQ(s2->GetItem(0)->LeInformacao(50, 0).AsString(), "Cartão €");
    EXPECT_EQ(s2->GetItem(0)->ArqBackup(), pasta() + "Fisc_000.tef");
    EXPECT_TRUE(s2->GetItem(0)->Confirmar);
    // The identifier was never set in this store: it came from the 899-102 line of the file.
    EXPECT_EQ(s2->IdentificadorTransacao(), "V1");
}

TEST_F(TefArmazem, MesmaRedeENSUNaoDuplicaESemNSUSempreEntra)
{
    auto s = novo();
    // AdicionarRespostaTEF returns the position in the store; for a duplicate, the position of the
    // response already there.
    EXPECT_EQ(s->AdicionarRespostaTEF(*resposta("10", true)), 0);
    EXPECT_EQ(s->AdicionarRespostaTEF(*resposta("10", true, "V1", " rede ")), 0); // trimmed, any case
    EXPECT_EQ(s->AdicionarRespostaTEF(*resposta("11", true)), 1);
    // Without an NSU two responses cannot be told to be the same, so each one is kept rather than
    // risk losing a payment.
    EXPECT_EQ(s->AdicionarRespostaTEF(*resposta("", true)), 2);
    EXPECT_EQ(s->AdicionarRespostaTEF(*resposta("", true)), 3);
    EXPECT_EQ(arquivos(), (QStringList{"Fisc_000.tef", "Fisc_001.tef", "Fisc_002.tef", "Fisc_003.tef"}));
    // Needs no confirmation and has no receipt: kept in memory, no file.
    EXPECT_EQ(s->AdicionarRespostaTEF(*resposta("12", false)), 4);
    EXPECT_EQ(arquivos().size(), 4);
    EXPECT_TRUE(s->GetItem(4)->ArqBackup().isEmpty());
    // The third argument narrows the search: network and NSU match item 1, but "x" does not, so
    // nothing is found.
    EXPECT_EQ(s->AcharTransacao("REDE", "11", "x"), -1);
    EXPECT_EQ(s->AcharTransacao("REDE", "11"), 1);
}

TEST_F(TefArmazem, NovoArquivoNaoSobrescreveDepoisDeApagarUmDoMeio)
{
    auto s = novo();
    s->AdicionarRespostaTEF(*resposta("1", true));
    s->AdicionarRespostaTEF(*resposta("2", true));
    s->AdicionarRespostaTEF(*resposta("3", true));
    // Takes the response out of memory and also deletes its file, which leaves a gap in the
    // numbering.
    s->ApagarRespostaTEF(1);
    EXPECT_EQ(arquivos(), (QStringList{"Fisc_000.tef", "Fisc_002.tef"}));
    // The store now holds two responses, so a name taken from the count would be Fisc_002 and
    // overwrite response 3. The number continues after the highest one instead.
    s->AdicionarRespostaTEF(*resposta("4", true));
    EXPECT_EQ(arquivos(), (QStringList{"Fisc_000.tef", "Fisc_002.tef", "Fisc_003.tef"}));
    // A file of another store in the same folder is not taken either.
    auto outro = novo();
    // This store has not loaded the folder and holds nothing, yet its first file is 004: the free
    // name is found on disk, not in memory.
    outro->AdicionarRespostaTEF(*resposta("5", true));
    EXPECT_EQ(outro->GetItem(0)->ArqBackup(), pasta() + "Fisc_004.tef");

    auto lido = novo();
    lido->CarregarRespostasDoDiretorioTrabalho();
    QStringList nsus;
    for (int i = 0; i < lido->Count(); ++i) nsus << lido->GetItem(i)->NSU;
    // Loading follows the file names, so the responses come back in the order they were stored,
    // gap included.
    EXPECT_EQ(nsus, (QStringList{"1", "3", "4", "5"}));
    s->ApagarRespostaTEF(7); // out of range: nothing
}

TEST_F(TefArmazem, LimparMantemOPendenteEmMemoriaENoDisco)
{
    auto s = novo();
    s->SetIdentificadorTransacao("V1");
    s->AdicionarRespostaTEF(*resposta("1", true)); // pending
    s->AdicionarRespostaTEF(*resposta("2", true));
    // Marks response 2 as confirmed, so it is no longer pending and the clear may drop it.
    s->AtualizarTransacaoComTerceiraPerna("REDE", "2", "");
    auto cp = resposta("3", false);
    RespostaTeste& comprovante = *cp;
    // Needs no confirmation, but a receipt line is enough to earn a file, unlike response 12 in
    // the duplicate test. ConteudoToProperty has to run again for the receipt to reach the
    // property.
    comprovante.Conteudo().GravaInformacao(29, 1, "VIA LOJA");
    comprovante.ConteudoToProperty();
    s->AdicionarRespostaTEF(comprovante);
    ASSERT_EQ(arquivos().size(), 3);

    // Returns what it refused to drop: a payment still awaiting confirmation must survive, or it
    // could be neither confirmed nor undone later.
    const QList<TFiscTEFResp*> mantidas = s->LimparRespostasTEF();
    ASSERT_EQ(mantidas.size(), 1);
    EXPECT_EQ(mantidas[0]->NSU, "1");
    EXPECT_EQ(s->Count(), 1);
    EXPECT_EQ(arquivos(), QStringList{"Fisc_000.tef"});
    // The identifier is emptied even though a response of that sale stays behind.
    EXPECT_TRUE(s->IdentificadorTransacao().isEmpty());

    // Also through a new sale identifier.
    s->SetIdentificadorTransacao("V2");
    EXPECT_EQ(arquivos(), QStringList{"Fisc_000.tef"});
    // Once confirmed it goes with the next clear.
    s->AtualizarTransacaoComTerceiraPerna(s->GetItem(0));
    // Changing from V2 to V3 triggers the clear, and with nothing pending both the memory and the
    // folder end up empty.
    s->SetIdentificadorTransacao("V3");
    EXPECT_EQ(s->Count(), 0);
    EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(TefArmazem, ConfirmacaoReescreveOArquivoCom899001)
{
    auto s = novo();
    s->AdicionarRespostaTEF(*resposta("1", true));
    // The confirmation is written to disk at once, so a program that restarts does not take the
    // payment for pending. A new store reading the folder below stands for that restart.
    s->AtualizarTransacaoComTerceiraPerna(s->GetItem(0));
    auto lido = novo();
    lido->CarregarRespostasDoDiretorioTrabalho();
    ASSERT_EQ(lido->Count(), 1);
    EXPECT_TRUE(lido->GetItem(0)->CNFEnviado());
    EXPECT_FALSE(TFiscTEFAPIRespostas::Pendente(*lido->GetItem(0)));
    EXPECT_EQ(lido->GetItem(0)->LeInformacao(899, 1).AsString(), "S");
}

TEST_F(TefArmazem, Identificador)
{
    // The returned object holds the replaced clock in place, so it must stay alive for the whole
    // test.
    auto relogio = TServico<TAmbiente>::Troca::De<TAmbienteFixo>(QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1)));
    auto s = novo();
    s->SetIdentificadorTransacao("");
    EXPECT_TRUE(s->IdentificadorTransacao().isEmpty()); // empty over empty: nothing
    // The spaces are trimmed; otherwise the "V1" set below would count as another sale and clear
    // the store.
    s->SetIdentificadorTransacao(" V1 ");
    s->AdicionarRespostaTEF(*resposta("1", false, "V1"));
    s->SetIdentificadorTransacao("V1");
    EXPECT_EQ(s->Count(), 1); // same identifier: not cleared
    s->SetIdentificadorTransacao("");
    EXPECT_EQ(s->Count(), 0);
    // An empty identifier over an existing one starts a new sale named after the clock: 2026-05-04
    // 03:02:01 becomes 20260504030201.
    EXPECT_EQ(s->IdentificadorTransacao(), "20260504030201");
    EXPECT_EQ(s->DataHoraIdentificador(), QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1)));

    // The same change of identifier, in a store created without clearing, keeps a response that
    // needs no confirmation.
    auto semLimpar = novo(false);
    semLimpar->SetIdentificadorTransacao("A");
    semLimpar->AdicionarRespostaTEF(*resposta("1", false, "A"));
    semLimpar->SetIdentificadorTransacao("B");
    EXPECT_EQ(semLimpar->Count(), 1);
}

TEST_F(TefArmazem, CargaRemoveRestosDeGravacaoEAcompanhaOUltimo)
{
    auto s = novo();
    s->AdicionarRespostaTEF(*resposta("1", true, "V1"));
    s->AdicionarRespostaTEF(*resposta("2", true, "V2"));
    {
        // Imitates a write cut off halfway. The braces close the file before the load, so its
        // content is on disk and it can be removed.
        QFile resto(pasta() + TFiscTEFArquivo::PrefixoTemporario() + "Fisc_002.tef.abc");
        ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
        resto.write("899-104 = MEIO");
    }
    {
        // Two 899-103 lines both add into ValorTotal.
        QFile f(pasta() + "Fisc_007.tef");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The last line has no "=" and must not stop the file from being loaded.
        f.write("899-102 = V7\r\n899-103 = 1000\r\n899-103 = 250\r\n899-105 = True\r\nlinha solta\r\n");
    }
    auto lido = novo();
    lido->CarregarRespostasDoDiretorioTrabalho();
    ASSERT_EQ(lido->Count(), 3);
    // Each loaded file brings its own identifier and the last one read wins: V1, V2, then V7.
    EXPECT_EQ(lido->IdentificadorTransacao(), "V7");
    // The amounts are in cents: 1000 + 250 = 1250, that is 12.50.
    EXPECT_DOUBLE_EQ(lido->GetItem(2)->ValorTotal, 12.5);
    EXPECT_EQ(arquivos(), (QStringList{"Fisc_000.tef", "Fisc_001.tef", "Fisc_007.tef"}));
}

TEST_F(TefArmazem, Falhas)
{
    // The base class is enough here, as the missing file is noticed before any line is
    // interpreted.
    TFiscTEFResp r;
    try {
        r.LeArquivo(pasta() + "nada.tef");
        FAIL();
    } catch (const EFiscTEFArquivo& e) {
        EXPECT_EQ(e.Message(), "Arquivo: " + pasta() + "nada.tef não encontrado");
    }
    // A plain file standing where a folder is needed: "sub" cannot be created below it, which
    // makes the failure certain on any run.
    QFile bloqueio(tmp.path() + "/arquivo");
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    TFiscTEFAPIRespostas s(ClasseResposta<RespostaTeste>(), tmp.path() + "/arquivo/sub", true, true);
    try {
        s.CarregarRespostasDoDiretorioTrabalho();
        FAIL();
    } catch (const EFiscTEFAPIErro& e) {
        // The path was given without a final slash and the message shows one: the store completes
        // the folder name itself.
        EXPECT_EQ(e.Message(), "Diretorio " + tmp.path() + "/arquivo/sub/ não existe");
    }
}

} // namespace
