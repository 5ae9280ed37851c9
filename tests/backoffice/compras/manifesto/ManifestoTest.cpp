// The received NF-e against the local tax authority in strict mode: the scan by NSU with answers
// scripted by the test (documents compressed here), the compulsory wait per CNPJ on the test's
// clock, the search by key, the manifestation events, and the purchase generation from the
// complete XML.
#include "backoffice/compras/manifesto/Manifesto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/services/NFeDistribuicao.h"
#include "tests/support/dmnfe/BaseSefaz.h"

#include <QFile>
#include <QSqlQuery>
#include <mutex>

namespace {

using testsupport::SefazLocal;

// Expected messages with accents are written as UTF-8 literals and need this decoding to match the
// dialog texts.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The test's clock: "now" moves only when the test says; the waits are recorded.
struct RelogioDoTeste : TFiscRelogio
{
    // Fixed start at 09:00 on 10 December 2026. Rows stored by a scan are expected to carry this
    // day as their entry date.
    QDateTime agora = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
    // Guards esperas only. The tests move agora between calls, not while one is running.
    mutable std::mutex m;
    std::vector<int> esperas;
    QDateTime Agora() const override { return agora; }
    // Returns at once and just notes the wait, so a scan with 20 pauses of 1500 ms does not cost
    // the test 30 seconds.
    void Aguardar(int ms) override
    {
        std::lock_guard lk(m);
        esperas.push_back(ms);
    }
};

// The limit is a static setting of the decompression, shared by the whole process. The destructor
// sets it back to 0 even when an ASSERT leaves the test early, so later tests do not inherit it.
struct LimiteDescompactado
{
    explicit LimiteDescompactado(qint64 v) { TRetDistDFeInt::DefinirTamanhoMaximoDescompactado(v); }
    ~LimiteDescompactado() { TRetDistDFeInt::DefinirTamanhoMaximoDescompactado(0); }
};

// The same number gives the same key, so a test can call this again instead of keeping the key.
// The number also goes into the key's random code, which stays at 8 digits for the small values
// used here.
QString chaveDe(int numero)
{
    return FiscDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2026, 12, 1), QTime(10, 0)),
                                         QStringLiteral("11222333000181"), 1, numero, 1, 12345678 + numero);
}

// A minimal NF-e summary. cSit 1 is an authorised note and 3 a cancelled one. arg() fills the
// markers by their number and not by their position, so %3 receives cSit although %4 comes earlier
// in the text.
QString resNFe(const QString& chave, int cSit = 1, const char* valor = "150.00")
{
    return QStringLiteral("<resNFe versao=\"1.01\" xmlns=\"%1\"><chNFe>%2</chNFe><CNPJ>11222333000181</CNPJ>"
                          "<xNome>Distribuidora Boa Vista Ltda</xNome><IE>110042490114</IE>"
                          "<dhEmi>2026-12-01T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>%4</vNF>"
                          "<digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal><dhRecbto>2026-12-01T10:01:02-03:00</dhRecbto>"
                          "<nProt>135260000000101</nProt><cSitNFe>%3</cSitNFe></resNFe>")
        .arg(kNs, chave)
        .arg(cSit)
        .arg(QString::fromLatin1(valor));
}

// An NSU travels as 15 digits: 42 becomes 000000000000042. A scan leaves the cursor in the
// database in this same form.
QString n15(qint64 n)
{
    return QString::number(n).rightJustified(15, QLatin1Char('0'));
}

// A whole distribution answer, its documents compressed by the test.
QString retDist(int cStat, qint64 ult, qint64 max, const std::vector<std::pair<qint64, QString>>& docs = {})
{
    // ult is how far this answer goes and max the last NSU the authority holds. A gap between them
    // tells the scan that documents are still waiting.
    QString r = QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"%1\"><tpAmb>2</tpAmb><verAplic>AN_1.01</verAplic>"
                               "<cStat>%2</cStat><xMotivo>%3</xMotivo><dhResp>2026-12-10T09:00:00-03:00</dhResp>"
                               "<ultNSU>%4</ultNSU><maxNSU>%5</maxNSU>")
                    .arg(kNs)
                    .arg(cStat)
                    .arg(cStat == 137 ? QStringLiteral("Nenhum documento localizado") : QStringLiteral("Documento localizado"))
                    .arg(n15(ult), n15(max));
    // With no documents the batch element is left out altogether, as in the 137 answers.
    if (!docs.empty()) {
        r += QStringLiteral("<loteDistDFeInt>");
        // Each document is compressed with GZip and then written in Base64, the form in which the
        // service delivers a docZip. The schema name is fixed, so docs must contain summaries.
        for (const auto& [nsu, xml] : docs)
            r += QStringLiteral("<docZip NSU=\"%1\" schema=\"resNFe_v1.01.xsd\">%2</docZip>")
                     .arg(n15(nsu), QString::fromLatin1(FiscCodificacao::CompactarGZip(xml.toUtf8()).toBase64()));
        r += QStringLiteral("</loteDistDFeInt>");
    }
    return r + QStringLiteral("</retDistDFeInt>");
}

class Manifesto : public testenfce::BaseSefaz
{
protected:
    void SetUp() override
    {
        BaseSefaz::SetUp();
        // The company's state has to be committed before AbreEmpresa() reads the company again.
        // Company 7 and user 3 are the ones the stored rows are checked against.
        dados->Executa("UPDATE EMPRESA SET ID_UF = 35 WHERE CODIGO = 7");
        dados->Commit();
        dados->AbreEmpresa();
        dados->idUsuario = 3;
        dialogos = new ServicoDialogoRoteiro;
        // Instalar() takes ownership of the script and hands back the service that was there.
        // dialogos stays usable only until TearDown puts the old one back.
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
        manifesto = novo();
    }
    void TearDown() override
    {
        // The manifestation works on dados, so it goes before the base closes the database.
        manifesto.reset();
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        BaseSefaz::TearDown();
    }

    // A manifestation of its own, as a restarted back office makes it.
    std::unique_ptr<TManifestoNFe> novo()
    {
        // The manifestation and the NF-e engine each take a clock. Both get the same object, so
        // moving agora moves the compulsory wait, and the engine's pauses land in esperas.
        TServicosManifesto s;
        s.Relogio = relogioTeste;
        s.PrepararMotor = [this](TFiscNFeServicos& m) {
            prepararMotor(m);
            m.SetRelogio(relogioTeste);
        };
        return std::make_unique<TManifestoNFe>(*dados, s);
    }

    // Adds one answer to the distribution service. Several calls queue up and are used in order,
    // one per request, which is how a scan of many calls is scripted.
    void programar(const QString& modelo, int cStat = 0)
    {
        SefazLocal::Roteiro r;
        r.modelo = modelo;
        r.cStat = cStat;
        sefaz.programar(SefazLocal::Servico::DistribuicaoDFe, r);
    }
    // Counts the requests that reached the authority. A count that does not change proves that the
    // refusal was made locally.
    int distribuicoes() const { return sefaz.contar(SefazLocal::Servico::DistribuicaoDFe); }
    int linhas() { return dados->Valor("SELECT COUNT(*) FROM NFE_MANIFESTO").toInt(); }
    // Shows the column as it is stored: NULL becomes an empty text here, whereas UltimoNSU() reads
    // it as "0".
    QString cursor() { return dados->Valor("SELECT ULTIMONSU FROM EMPRESA WHERE CODIGO = 7").toString().trimmed(); }
    QString situacao(int codigo)
    {
        return dados->Valor("SELECT SITUACAO FROM NFE_MANIFESTO WHERE CODIGO = ?", {codigo}).toString().trimmed();
    }
    // Empty when no dialog was shown, so a missing message fails the comparison instead of reading
    // past the end of the list.
    QString ultimaMensagem() const
    {
        return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto;
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& g : dialogos->registros) r << g.texto;
        return r;
    }
    // Stores a committed row, which another connection can therefore see, and returns its code.
    // The series and the number are cut out of the key: for chaveDe(3), mid(22, 3) is "001" and
    // mid(25, 9) is "000000003".
    int linha(const QString& chave, const char* situacao = "P", int empresa = 7, const char* nsu = "5")
    {
        const int codigo = dados->GetCodigoGenerator(QStringLiteral("NFE_MANIFESTO"));
        dados->Executa("INSERT INTO NFE_MANIFESTO (CODIGO, CHAVE, NUMERO, SERIE, NOME, NSU, SITUACAO, FK_EMPRESA, "
                       "DT_ENTRADA) VALUES (?, ?, ?, ?, 'FORNECEDOR', ?, ?, ?, CURRENT_DATE)",
                       {codigo, chave, chave.mid(25, 9), chave.mid(22, 3), QString::fromLatin1(nsu),
                        QString::fromLatin1(situacao), empresa});
        dados->Commit();
        return codigo;
    }

    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> dialogoAntes;
    // Shared by the objects that novo() makes, so a "restarted" manifestation sees the same time
    // as the one before it.
    std::shared_ptr<RelogioDoTeste> relogioTeste = std::make_shared<RelogioDoTeste>();
    std::unique_ptr<TManifestoNFe> manifesto;
};

} // namespace

TEST_F(Manifesto, CursorSoAndaParaFrenteComparadoComoNumero)
{
    struct Caso
    {
        QVariant guardado;
        const char* novo;
        const char* esperado;
    };
    // The first case is a null of type text, which stores NULL in the column. A new value that is
    // empty, not a number or zero leaves the stored cursor as it was.
    const Caso casos[] = {
        {QVariant(QMetaType(QMetaType::QString)), "50", "50"},
        {QStringLiteral(""), "50", "50"},
        {QStringLiteral("abc"), "50", "50"},  // not digits: read as 0, never compared as text
        {QStringLiteral(" 00012 "), "50", "50"},
        {QStringLiteral("99"), "100", "100"}, // as text "99" > "100"; as numbers it moves on
        {QStringLiteral("100"), "99", "100"}, // never backward
        {QStringLiteral("100"), "", "100"},
        {QStringLiteral("100"), "x9", "100"},
        {QStringLiteral("100"), "0", "100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.novo);
        dados->Executa("UPDATE EMPRESA SET ULTIMONSU = ? WHERE CODIGO = 7", {c.guardado});
        dados->Commit();
        // The new value is kept as it was given, so "50" is expected back without leading zeros.
        manifesto->GravarUltimoNSU(QString::fromLatin1(c.novo), 7);
        EXPECT_EQ(cursor(), QString::fromLatin1(c.esperado));
    }
    // Reading is as tolerant as writing: rubbish and NULL both mean a scan from the beginning.
    dados->Executa("UPDATE EMPRESA SET ULTIMONSU = 'lixo' WHERE CODIGO = 7");
    EXPECT_EQ(manifesto->UltimoNSU(7), QStringLiteral("0"));
    dados->Executa("UPDATE EMPRESA SET ULTIMONSU = NULL WHERE CODIGO = 7");
    EXPECT_EQ(manifesto->UltimoNSU(7), QStringLiteral("0"));
}

TEST_F(Manifesto, Resposta137GuardaOCursorEBloqueiaOCnpjMesmoDepoisDeReiniciar)
{
    // The answer has no documents but reports NSU 42, and the cursor must still move there.
    programar(retDist(137, 42, 42));
    EXPECT_EQ(manifesto->Buscar(), TResultadoBusca::SemNovidade);
    ASSERT_EQ(distribuicoes(), 1);
    // An empty cursor asks from 0.
    EXPECT_TRUE(sefaz.requisicoes().back().mensagem.contains(QStringLiteral("<ultNSU>000000000000000</ultNSU>")));
    EXPECT_EQ(cursor(), QStringLiteral("000000000000042"));
    EXPECT_TRUE(ultimaMensagem().startsWith(u("Consulta concluída com sucesso.")));

    // Another back office, or this one restarted, 20 minutes later: refused before any call.
    relogioTeste->agora = relogioTeste->agora.addSecs(20 * 60);
    // The new object has received no answer itself, so its refusal has to come from what the first
    // one left behind. Of the 60 minutes, 20 have passed, and the message must say 40.
    auto outro = novo();
    EXPECT_EQ(outro->Buscar(), TResultadoBusca::Bloqueada);
    EXPECT_EQ(distribuicoes(), 1);
    EXPECT_TRUE(ultimaMensagem().contains(u("Faltam 40 minuto(s).")));
    // The message also points to the search by key as the way to get a single note during the
    // wait.
    EXPECT_TRUE(ultimaMensagem().contains(u("F2 · Por Chave")));

    // Another CNPJ is not held by that wait.
    dados->Executa("UPDATE EMPRESA SET CNPJ = '11444777000161' WHERE CODIGO = 7");
    dados->Commit();
    dados->AbreEmpresa();
    // The company is still number 7 and only its CNPJ has changed, so a wait tied to the company
    // code would wrongly refuse this scan.
    programar(retDist(137, 42, 42));
    EXPECT_EQ(outro->Buscar(), TResultadoBusca::SemNovidade);
    EXPECT_EQ(distribuicoes(), 2);

    // The first CNPJ again, once the hour is over.
    dados->Executa("UPDATE EMPRESA SET CNPJ = '12345678000195' WHERE CODIGO = 7");
    dados->Commit();
    dados->AbreEmpresa();
    // 20 + 41 = 61 minutes after the first answer, just past the hour.
    relogioTeste->agora = relogioTeste->agora.addSecs(41 * 60);
    programar(retDist(137, 42, 42));
    EXPECT_EQ(outro->Buscar(), TResultadoBusca::SemNovidade);
    EXPECT_EQ(distribuicoes(), 3);
    // The local authority validates the requests it receives, and none of them may break the
    // schema.
    for (const auto& r : sefaz.requisicoes()) EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
}

TEST_F(Manifesto, VinteChamadasQuandoAindaFaltaEAvisaQuantosCliques)
{
    // Twenty answers with one document each, NSU 10 to 200, while the authority claims to hold up
    // to 5000. The scan has to stop at its limit of 20 calls and report that it is incomplete.
    for (int i = 1; i <= 20; ++i) programar(retDist(138, i * 10, 5000, {{i * 10, resNFe(chaveDe(i))}}));
    EXPECT_EQ(manifesto->Buscar(), TResultadoBusca::Incompleta);
    EXPECT_EQ(distribuicoes(), 20);
    EXPECT_EQ(linhas(), 20);
    EXPECT_EQ(cursor(), QStringLiteral("000000000000200"));
    // Each call after the first waited 1500 ms on the engine's clock (also after the 20th).
    EXPECT_EQ(relogioTeste->esperas, std::vector<int>(20, 1500));
    // 5000 - 200 = 4800 still to come. The 5 clicks fit 20 calls of up to 50 documents: 4800 /
    // 1000 = 4.8, rounded up.
    EXPECT_TRUE(ultimaMensagem().contains(u("AINDA FALTAM cerca de 4800 documento(s) na SEFAZ.")));
    EXPECT_TRUE(ultimaMensagem().contains(u("Clique em Buscar mais 5 vez(es) para trazer o restante.")));
    // The row from the summary.
    QSqlQuery q = dados->Executa("SELECT NUMERO, SERIE, CNPJ, NOME, VALOR, DT_EMISSAO, NSU, SITUACAO, FK_EMPRESA, "
                                 "FK_USUARIO, DT_ENTRADA FROM NFE_MANIFESTO WHERE CHAVE = ?",
                                 {chaveDe(3)});
    ASSERT_TRUE(q.next());
    // The summary has no fields for number and series, so both have to come from the key.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("000000003"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("001"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Distribuidora Boa Vista Ltda"));
    EXPECT_EQ(Currency::fromVariant(q.value(4)).toString(2), QStringLiteral("150.00"));
    // The issue date is that of the note, 1 December. The entry date, checked last, is the day of
    // the scan, 10 December.
    EXPECT_EQ(q.value(5).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("000000000000030"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("P"));
    EXPECT_EQ(q.value(8).toInt(), 7);
    EXPECT_EQ(q.value(9).toInt(), 3);
    EXPECT_EQ(q.value(10).toDate(), QDate(2026, 12, 10));
}

TEST_F(Manifesto, CursorQueNaoAvancaParaSemErroParaOUsuario)
{
    dados->Executa("UPDATE EMPRESA SET ULTIMONSU = '30' WHERE CODIGO = 7");
    dados->Commit();
    // The answer repeats NSU 30, where the cursor already is, although the maximum is 90. Asking
    // again would bring the same answer, so the scan must give up after one call.
    programar(retDist(138, 30, 90, {{30, resNFe(chaveDe(1))}}));
    EXPECT_EQ(manifesto->Buscar(), TResultadoBusca::Incompleta);
    EXPECT_EQ(distribuicoes(), 1);
    // The reason goes to the log, and the caller just gets the same result as for a scan that
    // stopped at its limit.
    EXPECT_TRUE(textoDosLogs().contains(QStringLiteral("cursor do NSU nao avancou")));
}

TEST_F(Manifesto, ChaveJaGuardadaDeOutraEmpresaMoveOCursorDela)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, ULTIMONSU) VALUES (8, 'FILIAL', '11444777000161', '3')");
    dados->Commit();
    // The key is already stored for company 8 under NSU 40, while that company's cursor is still
    // at 3.
    linha(chaveDe(1), "P", 8, "40");
    programar(retDist(138, 60, 60, {{40, resNFe(chaveDe(1))}, {60, resNFe(chaveDe(2))}}));
    EXPECT_EQ(manifesto->Buscar(), TResultadoBusca::Concluida);
    // The known key adds no second row, so the total is the old row plus the one for chaveDe(2).
    EXPECT_EQ(linhas(), 2);
    // The owner of the existing row moves on from 3 to 40, while company 7, which did the scan,
    // goes to the end of the batch.
    EXPECT_EQ(dados->Valor("SELECT ULTIMONSU FROM EMPRESA WHERE CODIGO = 8").toString().trimmed(), QStringLiteral("40"));
    EXPECT_EQ(cursor(), QStringLiteral("000000000000060"));
    // The log splits the 2 documents received into 1 new, 1 already stored and 0 of other kinds,
    // and the parts must add up.
    EXPECT_TRUE(textoDosLogs().contains(QStringLiteral("recebidos 2 = novos 1 + ja tinha 1 + outros 0")));
}

TEST_F(Manifesto, DocumentoAlemDoLimiteRecusadoOsOutrosDoLoteFicam)
{
    // 256 KiB is ample for a summary but far below the 4 MiB of blanks sent next, which compress
    // to very little. The limit must therefore act on the unpacked size.
    LimiteDescompactado limite(256 * 1024);
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chaveDe(1)));
    const QString bomba = sefaz.distribuirDados(QStringLiteral("resNFe_v1.01.xsd"),
                                                FiscCodificacao::CompactarGZip(QByteArray(4 * 1024 * 1024, ' ')));
    // A valid document follows the oversized one, to show that the refusal does not end the batch.
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chaveDe(2)));
    EXPECT_EQ(manifesto->Buscar(), TResultadoBusca::Concluida);
    EXPECT_EQ(linhas(), 2);
    // The cursor passes over the refused document too, NSU 2 of 3. Otherwise each later scan would
    // stop at it again.
    EXPECT_EQ(cursor(), QStringLiteral("000000000000003"));
    EXPECT_TRUE(textoDosLogs().contains(QStringLiteral("NSU ") + bomba));
}

TEST_F(Manifesto, UmaChaveUmaLinhaMesmoPorDuasConexoes)
{
    linha(chaveDe(1));
    // A second terminal's connection storing the same key is refused by the database.
    QSqlDatabase outra = dados->NovaConexao(QStringLiteral("outro terminal"));
    // The code 999 is free, so the key is what the database has to refuse.
    QSqlQuery q(outra);
    q.prepare("INSERT INTO NFE_MANIFESTO (CODIGO, CHAVE, FK_EMPRESA, SITUACAO) VALUES (999, ?, 7, 'P')");
    q.addBindValue(chaveDe(1));
    EXPECT_FALSE(q.exec());
    // Ends the transaction of the failed insert so that it holds nothing back from the scan that
    // follows.
    outra.rollback();
    // The scan counts it as already had.
    programar(retDist(138, 10, 10, {{10, resNFe(chaveDe(1))}}));
    EXPECT_EQ(manifesto->Buscar(), TResultadoBusca::Concluida);
    EXPECT_EQ(linhas(), 1);
}

TEST_F(Manifesto, PorChave)
{
    struct Caso
    {
        QString chave;
        int cSit; // 0: the authority knows nothing of it
        const char* mensagem;
        bool pedido;
        int linhas;
    };
    QString dvErrado = chaveDe(7);
    // Raises the check digit, the last of the 44, by one and turns 9 into 0. The key keeps its
    // length and is sure to be wrong.
    dvErrado[43] = QChar('0' + (dvErrado[43].digitValue() + 1) % 10);
    // The order matters, because the rows stay from one case to the next: the fifth stores the
    // note and the sixth has to find it there.
    const Caso casos[] = {
        {dvErrado, 1, "Esta chave não é válida: o dígito verificador não confere.", false, 0},
        {chaveDe(7).left(43), 1, "Chave inválida. Ela deve conter exatamente 44 caracteres.\r\nA chave digitada tem 43.",
         false, 0},
        {chaveDe(8), 3, "Nota localizada, mas a situação dela na SEFAZ é CANCELADA.", true, 0},
        {chaveDe(9), 0, "A SEFAZ não localizou esta nota para o CNPJ 12345678000195.", true, 0},
        {chaveDe(7), 1, "Nota localizada e incluída na lista de manifestação.", true, 1},
        {chaveDe(7), 1, "Nota localizada. Ela JÁ ESTAVA na lista — procure pela chave digitada.", true, 1},
    };
    // Only the notes 7 and 8 are known to the authority. Number 9 is left out to get the "not
    // found" answer.
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chaveDe(7)));
    sefaz.distribuir(QStringLiteral("resNFe_v1.01.xsd"), resNFe(chaveDe(8), 3));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        const int antes = distribuicoes();
        manifesto->LocalizarPorChave(c.chave);
        // A key with a bad check digit or 43 digits is refused without a request, while the others
        // cost exactly one.
        EXPECT_EQ(distribuicoes(), antes + (c.pedido ? 1 : 0));
        EXPECT_TRUE(ultimaMensagem().startsWith(u(c.mensagem))) << ultimaMensagem().toStdString();
        EXPECT_EQ(linhas(), c.linhas);
    }
    // The key search leaves the company's cursor alone.
    EXPECT_TRUE(cursor().isEmpty());
    for (const auto& r : sefaz.requisicoes()) EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
}

TEST_F(Manifesto, BotoesPelaSituacao)
{
    struct Caso
    {
        const char* situacao;
        bool aceitar, recusar, ciencia, gerar;
    };
    // A pending row can be manifested but not generated. After awareness ("A") the user may still
    // accept or refuse, and generating opens up. "M" and "C" leave just generating, and "D", "N"
    // or an empty situation leave nothing.
    const Caso casos[] = {
        {"P", true, true, true, false}, {"A", true, true, false, true},   {"M", false, false, false, true},
        {"C", false, false, false, true}, {"D", false, false, false, false}, {"N", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        const TBotoesManifesto b = TManifestoNFe::Botoes(QString::fromLatin1(c.situacao));
        EXPECT_EQ(b.Aceitar, c.aceitar);
        EXPECT_EQ(b.Recusar, c.recusar);
        EXPECT_EQ(b.Ciencia, c.ciencia);
        EXPECT_EQ(b.Gerar, c.gerar);
    }
}

TEST_F(Manifesto, EventosDeManifestacao)
{
    using T = TFiscTipoEvento;
    struct Caso
    {
        T tipo;
        int cStat;
        const char* tpEvento;
        const char* situacao; // after the answer
        bool registrado;
        const char* mensagem; // first message
    };
    // 135 and 136 both count as registered, but 136 also warns that the event is not yet linked to
    // the note. 573 is a rejection, and the row stays pending. A null message means that no dialog
    // may appear.
    const Caso casos[] = {
        {T::teManifDestConfirmacao, 135, "210200", "M", true, nullptr},
        {T::teManifDestCiencia, 135, "210210", "A", true, nullptr},
        {T::teManifDestDesconhecimento, 136, "210220", "D", true,
         "Evento registrado, mas ainda NAO vinculado a NF-e na SEFAZ (cStat 136)."},
        {T::teManifDestConfirmacao, 573, "210200", "P", false, "A SEFAZ REJEITOU a manifestacao desta nota:"},
    };
    // Gives the cases the keys 21 to 24, so that each one starts from a pending row of its own.
    int n = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tpEvento);
        dialogos->registros.clear();
        const QString chave = chaveDe(++n);
        const int codigo = linha(chave);
        SefazLocal::Roteiro r;
        r.cStatProtocolo = c.cStat;
        sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r);
        // The CNPJ is passed with its punctuation, while the event sent must carry digits only, as
        // checked further down.
        EXPECT_EQ(manifesto->EnviarManifestacao(codigo, chave, QStringLiteral("12.345.678/0001-95"), c.tipo),
                  c.registrado);
        EXPECT_EQ(situacao(codigo), QString::fromLatin1(c.situacao));
        const auto req = sefaz.requisicoes().back();
        EXPECT_EQ(req.servico, SefazLocal::Servico::RecepcaoEvento);
        EXPECT_TRUE(req.errosSchema.isEmpty()) << req.errosSchema.join('\n').toStdString();
        EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<tpEvento>%1</tpEvento>").arg(QString::fromLatin1(c.tpEvento))));
        // Manifestation events go to the national body, code 91, and not to the company's state,
        // 35.
        EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
        EXPECT_TRUE(req.mensagem.contains(QStringLiteral("<CNPJ>12345678000195</CNPJ>")));
        if (c.mensagem) {
            ASSERT_FALSE(dialogos->registros.isEmpty());
            EXPECT_TRUE(mensagens().join('|').contains(u(c.mensagem))) << mensagens().join('|').toStdString();
        } else {
            EXPECT_TRUE(dialogos->registros.isEmpty()) << mensagens().join('|').toStdString();
        }
        // A rejection must name the key at the end, so that the user can tell which note it was.
        if (!c.registrado) EXPECT_TRUE(ultimaMensagem().endsWith(QStringLiteral("Chave: ") + chave));
    }
}

TEST_F(Manifesto, RegistradoNaSefazMasNaoGravadoAvisaParaNaoReenviar)
{
    const QString chave = chaveDe(31);
    const int codigo = linha(chave);
    // The exception has to be committed before the trigger that uses it is created. The row was
    // inserted earlier, and from here on updates to the table fail.
    dados->Executa("CREATE EXCEPTION EX_TESTE_MANIFESTO 'gravacao recusada'");
    dados->Commit();
    dados->Executa("CREATE TRIGGER TRG_TESTE_MANIFESTO FOR NFE_MANIFESTO BEFORE UPDATE AS BEGIN "
                   "EXCEPTION EX_TESTE_MANIFESTO; END");
    dados->Commit();
    // True although the row could not be updated: the result tells whether the authority
    // registered the event, not whether it was stored here.
    EXPECT_TRUE(manifesto->EnviarManifestacao(codigo, chave, QStringLiteral("12345678000195"),
                                              TFiscTipoEvento::teManifDestConfirmacao));
    // The row still looks pending, which invites a second attempt. That is why the message must
    // give the protocol and warn against sending again.
    EXPECT_EQ(situacao(codigo), QStringLiteral("P"));
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("A SEFAZ registrou a manifestacao (protocolo ") +
                                            sefaz.eventos().back().nProt));
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("NAO manifeste de novo")));
    EXPECT_EQ(sefaz.eventos().size(), 1u);
}

TEST_F(Manifesto, MarcaCompraGeradaSoPelaCompraValidaDaEmpresa)
{
    struct Caso
    {
        int empresa;
        const char* status;
        bool marca;
    };
    // A purchase of company 8 or a cancelled one ("C") does not count. An open or finished
    // purchase of company 7 does, and the row goes from "M" to "C".
    const Caso casos[] = {{8, "F", false}, {7, "C", false}, {7, "A", true}, {7, "F", true}};
    int n = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const QString chave = chaveDe(++n);
        const int codigo = linha(chave, "M");
        dados->Executa("INSERT INTO COMPRA (ID, CHAVE, EMPRESA, STATUS) VALUES (?, ?, ?, ?)",
                       {n, chave, c.empresa, QString::fromLatin1(c.status)});
        dados->Commit();
        // The result and the stored situation must agree: false leaves the row at "M".
        EXPECT_EQ(manifesto->MarcarCompraGerada(codigo, chave), c.marca);
        EXPECT_EQ(situacao(codigo), c.marca ? QStringLiteral("C") : QStringLiteral("M"));
    }
}

TEST_F(Manifesto, GerarComXmlGuardadoCorrompidoBaixaDeNovoEImporta)
{
    // The supplier's NF-e authorised by the local authority: its procNFe goes out by key.
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFe");
    m.FiscNFe.NotasFiscais().Clear();
    NotaFiscal& nf = m.FiscNFe.NotasFiscais().Add();
    nfefixtures::NFeICMSSTTransporteDuplicatasIPI(nf.NFe());
    // The number is part of the key, so it is set before Enviar(), and the key is read after it.
    nf.NFe().Ide.nNF = 88;
    ASSERT_TRUE(m.FiscNFe.Enviar("1", false, true));
    const QString chave = nf.NumID();
    const QString proc = nf.XMLOriginal();
    // Makes the authorised XML available at the authority, where Gerar() will fetch it again by
    // key.
    sefaz.distribuir(QStringLiteral("procNFe_v4.00.xsd"), proc);

    const int codigo = linha(chave, "P");
    // A pending row cannot be generated.
    int importadas = 0;
    EXPECT_FALSE(manifesto->Gerar(codigo, [&](const QString&) { ++importadas; }));
    // The situation now allows generating, but the stored XML is cut off in the middle. Gerar()
    // must notice this and not pass it to the import.
    dados->Executa("UPDATE NFE_MANIFESTO SET SITUACAO = 'M', XML = '<nfeProc><NFe>cortado' WHERE CODIGO = ?", {codigo});
    dados->Commit();

    QString recebido;
    // The callback stands for the import and runs inside Gerar(). The purchase it writes, for
    // company 7 and with this key, is what lets the row be marked "C" afterwards.
    ASSERT_TRUE(manifesto->Gerar(codigo, [&](const QString& xml) {
        ++importadas;
        recebido = xml;
        // The import writes the purchase of the key.
        dados->Executa("INSERT INTO COMPRA (ID, CHAVE, EMPRESA, STATUS, XML) VALUES (1, ?, 7, 'A', ?)", {chave, xml});
        dados->Commit();
    }));
    EXPECT_EQ(importadas, 1);
    EXPECT_EQ(recebido, proc);
    // The downloaded XML also replaces the broken one in the row, so a later run does not depend
    // on another download.
    EXPECT_EQ(dados->Valor("SELECT XML FROM NFE_MANIFESTO WHERE CODIGO = ?", {codigo}).toString(), proc);
    EXPECT_EQ(situacao(codigo), QStringLiteral("C"));
    // Generating also leaves a copy of the XML on disk, at the path that belongs to the key.
    EXPECT_TRUE(QFile::exists(CaminhoXmlCompra(chave))) << CaminhoXmlCompra(chave).toStdString();
    EXPECT_TRUE(textoDosLogs().contains(QStringLiteral("XML guardado nao carregou")));

    // Again: the purchase exists, the user is asked; "Não" stops before the import.
    dialogos->respostas = {QVariant(0)};
    EXPECT_FALSE(manifesto->Gerar(codigo, [&](const QString&) { ++importadas; }));
    EXPECT_EQ(importadas, 1);
    EXPECT_EQ(ultimaMensagem(), u("Compra já foi gerada, deseja continuar?"));
}
