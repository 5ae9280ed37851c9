/*
 * Exercises TFiscSAT against a fake SAT device, reached either through a library loaded with
 * dlopen or through the file exchange of the MF-e integrator. A sale runs from InicializaCFe and
 * preencherVenda to EnviarDadosVenda, whose answer is parsed into Resposta and, on success, loaded
 * back into CFe. Tests that talk to the device declare a DispositivoFalso before the component, so
 * it is destroyed after it; its numbering and injected faults are shared by the components built
 * during that test. The integrator tests replace the clock with one that advances only when the
 * code under test waits, so timeouts cost no real time. Other tests check answer parsing and
 * folder names without a device.
 */
#include "fiscal/sat/FiscIntegradorMFe.h"
#include "fiscal/sat/FiscSAT.h"
#include "fiscal/sat/FiscSATClass.h"
#include "simulacao/Xmlsec.h"
#include "tests/fiscal/sat/SatTestUtil.h"
#include "tests/support/sat/IntegradorFalso.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace sattest;

namespace {

// A TFiscSAT set up for a sale, pointing at the fake library unless another path is given. The
// constructor does not call Inicializar, so tests can still change the configuration or expect the
// load to fail.
struct Componente
{
    QStringList log; // before sat: its destructor still logs
    TFiscSAT sat;
    explicit Componente(const QString& biblioteca = bibliotecaFalsa())
    {
        sat.OnGetcodigoDeAtivacao = [](QByteArray& c) { c = satfalso::CodigoPadrao().toUtf8(); };
        sat.OnGetsignAC = [](QByteArray& c) { c = satfalso::SignACPadrao().toUtf8(); };
        // The lambda captures this, so a Componente has to stay where it was built; a copy would
        // log into the original's list.
        sat.OnGravarLog = [this](const QString& l, bool& t) {
            log << l;
            t = true;
        };
        sat.Config.ide_CNPJ = satfalso::CnpjSoftwareHousePadrao();
        sat.Config.emit_CNPJ = QStringLiteral("11222333000181");
        sat.Config.emit_IE = QStringLiteral("111111111111");
        sat.Config.ide_numeroCaixa = 1;
        sat.Config.infCFe_versaoDadosEnt = 0.08;
        sat.SetModelo(TFiscSATModelo::satDinamico_cdecl);
        sat.SetNomeDLL(biblioteca);
    }
};

// RTLD_NOLOAD yields a handle only if the library is already in the process, so asking does not
// load it. A successful call still adds a reference, which dlclose gives back; without that the
// probe itself would keep the library loaded.
bool carregada(const QString& arq)
{
    void* h = dlopen(QFile::encodeName(arq).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

} // namespace

TEST(SATBiblioteca, VendaCancelamentoEArquivosPeloDlopen)
{
    DispositivoFalso disp;
    Componente c;
    QTemporaryDir pastas;
    c.sat.ConfigArquivos.SalvarCFe = c.sat.ConfigArquivos.SalvarEnvio = c.sat.ConfigArquivos.SalvarCFeCanc = true;
    c.sat.ConfigArquivos.SetPastaCFeVenda(pastas.filePath(QStringLiteral("vendas")));
    c.sat.ConfigArquivos.SetPastaEnvio(pastas.filePath(QStringLiteral("enviado")));
    c.sat.ConfigArquivos.SetPastaCFeCancelamento(pastas.filePath(QStringLiteral("canc")));
    c.sat.Inicializar();
    EXPECT_TRUE(c.sat.ConsultarSAT().contains(QStringLiteral("|08000|")));
    c.sat.InicializaCFe();
    preencherVenda(c.sat.CFe);
    c.sat.EnviarDadosVenda();
    // A failed sale ends the test here, because the checks below read the returned document and
    // its key.
    ASSERT_EQ(c.sat.Resposta.codigoDeRetorno, 6000) << c.sat.RespostaComando.toStdString();
    // CFe holds the device's bytes, signed: xmlsec1 verifies them.
    const QByteArray doDispositivo = QByteArray::fromBase64(c.sat.Resposta.Campo(6).toLatin1());
    // Compared byte for byte: parsing and regenerating the XML could change its layout, and the
    // signature would no longer verify.
    EXPECT_EQ(c.sat.CFe.XMLOriginal, doDispositivo);
    const auto v = testsupport::xmlsecVerifica(QString::fromUtf8(c.sat.CFe.XMLOriginal), QStringLiteral("infCFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    EXPECT_TRUE(valida(c.sat.CFe.XMLOriginal, QStringLiteral("cfe_v0.08.xsd")));
    EXPECT_EQ(c.sat.CFe.Det.Count(), 3);
    // Raw Currency values count ten-thousandths: 43.80 + 8.49 + 61.93 = 114.22, stored as 1142200.
    EXPECT_EQ(c.sat.CFe.Total.vCFe, Currency::fromRaw(1142200));     // 43.80 + 8.49 + 61.93 (fuel truncated)
    EXPECT_EQ(c.sat.CFe.Det[2].Prod.vProd, Currency::fromRaw(619300));
    // 344 base64 characters carry 256 bytes: 86 groups of four, the last one padded.
    EXPECT_EQ(c.sat.CFe.ide.assinaturaQRCODE.size(), 344);
    // The key is copied now because the cancellation checks below need it. ID holds the bare 44
    // characters, without the CFe prefix.
    const QString chave = c.sat.CFe.infCFe.ID;
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(QFile::exists(pastas.filePath(QStringLiteral("vendas/AD")) + chave + QStringLiteral(".xml")));
    const QStringList enviados = QDir(pastas.filePath(QStringLiteral("enviado"))).entryList({QStringLiteral("AD*-env.xml")});
    // Must stop on any other count, since enviados[0] is read next.
    ASSERT_EQ(enviados.size(), 1);
    // The file name carries the session padded to six digits, so session 1234 appears as 001234.
    // The pattern below puts it after AD and a 14-digit stamp.
    const QString sessao = QString::number(c.sat.Resposta.numeroSessao).rightJustified(6, QLatin1Char('0'));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^AD[0-9]{14}-") + sessao + QStringLiteral("-env\\.xml$"))
                    .match(enviados[0])
                    .hasMatch())
        << enviados[0].toStdString();

    // Without arguments the component works out the key and the cancellation request from the sale
    // it still holds in CFe.
    c.sat.CancelarUltimaVenda();
    EXPECT_EQ(c.sat.Resposta.codigoDeRetorno, 7000) << c.sat.RespostaComando.toStdString();
    // Unlike infCFe.ID, chCanc includes the CFe prefix.
    EXPECT_EQ(c.sat.CFeCanc.infCFe.chCanc, QStringLiteral("CFe") + chave);
    const auto vc = testsupport::xmlsecVerifica(QString::fromUtf8(c.sat.CFeCanc.XMLOriginal), QStringLiteral("infCFe"));
    EXPECT_TRUE(vc.ok) << vc.saida.toStdString();
    EXPECT_TRUE(valida(c.sat.CFeCanc.XMLOriginal, QStringLiteral("cfecanc.xsd")));
    // a second cancel of the same key is refused by the device
    c.sat.CancelarUltimaVenda(QStringLiteral("CFe").toLatin1() + chave.toLatin1(), c.sat.CFeCanc.GerarXML(true));
    EXPECT_EQ(c.sat.Resposta.codigoDeRetorno, 7007);
    // the activation code is in no log line
    for (const QString& l : c.log) EXPECT_FALSE(l.contains(satfalso::CodigoPadrao())) << l.toStdString();
    c.sat.DesInicializar();
    // Checked while the component still exists, so the unloading is due to DesInicializar and not
    // to the destructor.
    EXPECT_FALSE(carregada(bibliotecaFalsa()));
}

// The component is destroyed after each sale while the device stays, so the sequence has to come
// from the device: the first sale gets number 1 and the second gets 2. A third component then
// sends a sale whose payments fall short.
TEST(SATBiblioteca, NumeracaoSobreviveAoProcessoEPagamentoInsuficiente)
{
    DispositivoFalso disp;
    int nCFe = 0;
    for (int i = 0; i < 2; ++i) {
        Componente c;
        c.sat.Inicializar();
        c.sat.InicializaCFe();
        preencherVenda(c.sat.CFe);
        c.sat.EnviarDadosVenda();
        ASSERT_EQ(c.sat.Resposta.codigoDeRetorno, 6000);
        EXPECT_EQ(c.sat.CFe.ide.nCFe, nCFe + 1);
        nCFe = c.sat.CFe.ide.nCFe;
    }
    Componente c;
    c.sat.Inicializar();
    c.sat.InicializaCFe();
    preencherVenda(c.sat.CFe);
    // Cuts the second payment to 1.00, so the payments no longer cover the total and the device
    // answers 6010 instead of 6000.
    c.sat.CFe.Pagto[1].vMP = Currency::fromInt(1);
    c.sat.EnviarDadosVenda();
    EXPECT_EQ(c.sat.Resposta.codigoDeRetorno, 6010);
    EXPECT_TRUE(c.sat.CFe.XMLOriginal.contains("<vMP>1.00</vMP>")); // the request stays, no CF-e loaded
}

// dlopen counts references, so one handle left open in a cycle would keep the library loaded and
// fail the check after DesInicializar. Repeating the cycle also shows that the same component can
// be initialized again.
TEST(SATBiblioteca, TresCiclosDeixamABibliotecaDescarregada)
{
    DispositivoFalso disp;
    Componente c;
    for (int i = 0; i < 3; ++i) {
        c.sat.Inicializar();
        EXPECT_TRUE(carregada(bibliotecaFalsa()));
        c.sat.DesInicializar();
        EXPECT_FALSE(carregada(bibliotecaFalsa()));
    }
}

// Separates faults found while loading from those found on use. Each block builds its own
// component, so one failed load cannot affect the next.
TEST(SATBiblioteca, FuncoesAusentesENomes)
{
    DispositivoFalso disp;
    {
        // This fake library lacks EnviarDadosVenda, a function the component requires: Inicializar
        // fails, names it and leaves the component uninitialized.
        Componente c(bibliotecaFalsa(QStringLiteral("EnviarDadosVenda")));
        try {
            c.sat.Inicializar();
            FAIL();
        } catch (const EFiscSATErro& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao carregar a função: EnviarDadosVenda na Biblioteca: ")));
        }
        EXPECT_FALSE(c.sat.Inicializado());
    }
    {
        // A missing ConsultarUltimaSessaoFiscal is tolerated at load time. Other commands work,
        // and only calling the absent one throws, without leaving the component marked as waiting.
        Componente c(bibliotecaFalsa(QStringLiteral("ConsultarUltimaSessaoFiscal")));
        c.sat.Inicializar();
        EXPECT_TRUE(c.sat.ConsultarSAT().contains(QStringLiteral("08000")));
        EXPECT_THROW(c.sat.ConsultarUltimaSessaoFiscal(), EFiscSATErro);
        EXPECT_FALSE(c.sat.AguardandoResposta());
    }
    {
        Componente c(QStringLiteral("/tmp/pasta-que-nao-existe-sat/libsat.so"));
        try {
            c.sat.Inicializar();
            FAIL();
        } catch (const EFiscSATErro& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Arquivo não encontrado: /tmp/pasta-que-nao-existe-sat/libsat.so"));
        }
    }
    {
        // a bare name is never looked for along the search path
        Componente c(QStringLiteral("libc.so.6"));
        // libc is already in the process, so dlopen would accept this bare name; the exception
        // shows that the name is refused before it gets that far.
        EXPECT_THROW(c.sat.Inicializar(), EFiscSATErro);
    }
    {
        TFiscSAT s;
        // The name is empty until it is set. After that a path ending in a slash gets SAT.DLL
        // appended, and setting an empty name gives SAT.DLL alone.
        EXPECT_EQ(s.NomeDLL(), QString());
        s.SetNomeDLL(QStringLiteral("/opt/sat/"));
        EXPECT_EQ(s.NomeDLL(), QStringLiteral("/opt/sat/SAT.DLL"));
        s.SetNomeDLL(QString());
        EXPECT_EQ(s.NomeDLL(), QStringLiteral("SAT.DLL"));
        s.SetModelo(TFiscSATModelo::satNenhum);
        // With no model chosen, both initializing and sending a command must throw.
        EXPECT_THROW(s.Inicializar(), EFiscSATErro);
        EXPECT_THROW(s.ConsultarSAT(), EFiscSATErro);
    }
}

TEST(SATBiblioteca, ArgumentosDaBiblioteca)
{
    DispositivoFalso disp;
    Componente c;
    c.sat.Inicializar();
    c.sat.ConsultarSAT();
    // The empty first argument reaches the library as 12345678, and the new code is passed twice,
    // as the diary check below shows.
    c.sat.TrocarCodigoDeAtivacao(QByteArray(), 1, "87654321");
    const QStringList d = disp.diario();
    ASSERT_GE(d.size(), 2);
    // The session number is taken from the diary line itself, so this checks the function name, a
    // plainly written number and the absence of further arguments.
    EXPECT_EQ(d[0], QStringLiteral("ConsultarSAT|%1|").arg(c.sat.numeroSessao() == 0 ? 0 : d[0].section('|', 1, 1).toInt()));
    EXPECT_EQ(d[1].section('|', 2), QStringLiteral("12345678|1|87654321|87654321"));
    for (const QString& l : c.log) EXPECT_FALSE(l.contains(QStringLiteral("87654321"))) << l.toStdString();
}

// ---- the command frame ----------------------------------------------------------------------

TEST(SATQuadro, RespostasDeZeroAVinteEOitoCampos)
{
    // With n = 0 the joined text is empty, yet the list still has one element, hence max(1, n).
    // Field 1 holds the return code, so it is given a fixed value to compare from n = 2 on.
    for (int n = 0; n <= 28; ++n) {
        QStringList campos;
        for (int i = 0; i < n; ++i) campos << (i == 1 ? QStringLiteral("10000") : QString::number(i));
        TFiscSATResposta r;
        r.SetRetornoStr(campos.join(QLatin1Char('|')));
        EXPECT_EQ(r.RetornoLst.size(), std::max(1, n));
        // Reading past the last field gives an empty string, so callers need not check the length
        // of a short answer.
        EXPECT_EQ(r.Campo(40), QString());
        if (n > 1) EXPECT_EQ(r.codigoDeRetorno, 10000);
    }
    TFiscSATResposta r;
    // Here field 2 is the error code 0000 and the message sits in field 3. In the shorter answer
    // below, field 2 is already the message.
    r.SetRetornoStr(QStringLiteral("123|06000|0000|Emitido|0000||QUJD"));
    EXPECT_EQ(r.codigoDeErro, 0);
    EXPECT_EQ(r.mensagemRetorno, QStringLiteral("Emitido"));
    EXPECT_EQ(r.Campo(6), QStringLiteral("QUJD"));
    r.SetRetornoStr(QStringLiteral("7|08000|SAT em operação||"));
    EXPECT_EQ(r.codigoDeRetorno, 8000);
    EXPECT_EQ(r.mensagemRetorno, QStringLiteral("SAT em operação"));
    // Text with no separator is kept whole as the message, and the session is 0.
    r.SetRetornoStr(QStringLiteral("sem separador"));
    EXPECT_EQ(r.numeroSessao, 0);
    EXPECT_EQ(r.mensagemRetorno, QStringLiteral("sem separador"));
}

// Injects one broken answer per case into the sale. Empty or unseparated text just gives code 0,
// while a 6000 whose document cannot be read throws, because the device reports a sale that the
// component cannot load.
TEST(SATQuadro, FalhasDoDispositivo)
{
    DispositivoFalso disp;
    // One fault: the name given to the fake device, whether EnviarDadosVenda must throw, and the
    // return code expected afterwards in either case.
    struct Caso
    {
        const char* falha;
        bool lanca;
        int codigo;
    };
    const Caso casos[] = {{"vazia", false, 0},       {"sem_barra", false, 0},     {"poucos_campos", true, 6000},
                          {"base64_ruim", true, 6000}, {"sessao_zero", false, 6000}, {"cp1252", false, 6000}};
    for (const Caso& caso : casos) {
        Componente c;
        c.sat.Inicializar();
        c.sat.InicializaCFe();
        preencherVenda(c.sat.CFe);
        // Limited to EnviarDadosVenda, so the fault does not touch other commands.
        disp.falha(QString::fromLatin1(caso.falha), QStringLiteral("EnviarDadosVenda"));
        bool lancou = false;
        try {
            c.sat.EnviarDadosVenda();
        } catch (const EFiscSATErro& e) {
            lancou = true;
            EXPECT_EQ(e.Message(), QStringLiteral("CF-e retornado pelo SAT não pôde ser lido")) << caso.falha;
            EXPECT_TRUE(c.sat.CFe.infCFe.ID.isEmpty()) << caso.falha; // never left looking issued
        }
        EXPECT_EQ(lancou, caso.lanca) << caso.falha;
        // The code stays readable after the exception: a caller can still see 6000 and know that
        // the device accepted the sale.
        EXPECT_EQ(c.sat.Resposta.codigoDeRetorno, caso.codigo) << caso.falha;
        EXPECT_FALSE(c.sat.AguardandoResposta());
        // The device is shared by all cases, so the fault is cleared before the next one.
        disp.semFalha();
    }
    // CP1252 answer bytes decoded under code page 1252
    Componente c;
    c.sat.Config.PaginaDeCodigo = 1252;
    c.sat.Inicializar();
    disp.falha(QStringLiteral("cp1252"), QStringLiteral("ConsultarSAT"));
    EXPECT_TRUE(c.sat.ConsultarSAT().contains(QStringLiteral("SAT em operação")));
}

TEST(SATQuadro, SessaoVerificadaComUmaDivergenciaTolerada)
{
    DispositivoFalso disp;
    Componente c;
    // With this on, the session in the answer is compared with the one sent. A first mismatch
    // leads to a query for the lost session instead of an immediate error.
    c.sat.ValidarNumeroSessaoResposta = true;
    c.sat.Inicializar();
    c.sat.InicializaCFe();
    preencherVenda(c.sat.CFe);
    // Only the sale is answered with the wrong session; the recovery query is answered properly
    // and brings back the full document.
    disp.falha(QStringLiteral("sessao_errada"), QStringLiteral("EnviarDadosVenda"));
    c.sat.EnviarDadosVenda(); // recovered by ConsultarNumeroSessao
    EXPECT_EQ(c.sat.Resposta.codigoDeRetorno, 6000);
    EXPECT_EQ(c.sat.CFe.Det.Count(), 3);
    EXPECT_TRUE(c.log.filter(QStringLiteral("recuperada com sucesso")).size() == 1);

    // every answer mismatched: the second mismatch fails
    disp.falha(QStringLiteral("sessao_errada"));
    EXPECT_THROW(c.sat.ConsultarSAT(), EFiscSATErro);
    EXPECT_FALSE(c.sat.AguardandoResposta());
    disp.semFalha();

    // a mismatch whose session the device does not know: 11003
    disp.falha(QStringLiteral("sessao_errada"), QStringLiteral("ConsultarSAT"));
    try {
        c.sat.ConsultarSAT();
        FAIL();
    } catch (const EFiscSATErro& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ERRO: SAT nao respondeu a sessao ["))) << e.Message().toStdString();
    }
}

// The hook runs while its own command is still pending, so the nested ConsultarSAT must be refused
// as busy. Were it let through, the hook would call itself without end.
TEST(SATQuadro, OcupadoEAguardandoDepoisDeFalha)
{
    DispositivoFalso disp;
    Componente c;
    c.sat.Inicializar();
    c.sat.OnConsultarSAT = [&](QString& r) {
        try {
            c.sat.ConsultarSAT();
        } catch (const EFiscSATErro& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SAT ocupado!\nAguardando resposta da sessão ")));
            r = QStringLiteral("1|08000|ok||");
        }
    };
    c.sat.ConsultarSAT();
    // An exception from the hook must still clear the waiting state, or later commands would be
    // refused as busy. The return code is 0 and not one left over from the previous answer.
    c.sat.OnConsultarSAT = [](QString&) { throw EFiscSATErro(QStringLiteral("falhou")); };
    EXPECT_THROW(c.sat.ConsultarSAT(), EFiscSATErro);
    EXPECT_FALSE(c.sat.AguardandoResposta());
    EXPECT_EQ(c.sat.Resposta.codigoDeRetorno, 0);
}

TEST(SATArquivos, PastasPorData)
{
    TFiscSAT s;
    TFiscSATConfigArquivos& a = s.ConfigArquivos;
    const QDateTime d(QDate(2024, 1, 5), QTime(10, 0));
    a.SetPastaCFeVenda(QStringLiteral("/base/"));
    a.SetSepararPorMes(true);
    // Month alone gives one folder, 202401. Adding the year splits it into 2024/01, and adding the
    // day appends 05.
    EXPECT_EQ(a.CalcPath(QString(), QString(), d), QStringLiteral("/base/202401/"));
    a.SepararPorAno = true;
    EXPECT_EQ(a.CalcPath(QString(), QString(), d), QStringLiteral("/base/2024/01/"));
    a.SetSepararPorDia(true);
    EXPECT_EQ(a.CalcPath(QString(), QString(), d), QStringLiteral("/base/2024/01/05/"));
    a.SepararPorAno = false;
    // Turning the month off also turns the day off, so no day folder can exist without its month.
    a.SetSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());
    // With the CNPJ still empty no folder is added, rather than an empty path segment. Once set,
    // only its digits are used.
    a.SepararPorCNPJ = true;
    EXPECT_EQ(a.CalcPath(QString(), QString(), d), QStringLiteral("/base/"));
    s.Config.emit_CNPJ = QStringLiteral("11.222.333/0001-81");
    EXPECT_EQ(a.CalcPath(QString(), QString(), d), QStringLiteral("/base/11222333000181/"));
    // Switching UTF-8 off must not overwrite a code page that is already a different one.
    s.Config.PaginaDeCodigo = 1252;
    s.Config.SetEhUTF8(false);
    EXPECT_EQ(s.Config.PaginaDeCodigo, 1252);
}

// ---- the MF-e integrator in virtual time ----------------------------------------------------

namespace {

// A clock that moves only by the waits, and runs the fake integrator at each one.
class RelogioVirtual : public TFiscRelogio
{
public:
    QDateTime agora = QDateTime(QDate(2024, 5, 2), QTime(14, 30, 5));
    std::function<void()> aCadaEspera;
    qint64 esperadoMs = 0;
    QDateTime Agora() const override { return agora; }
    // Time moves before the callback runs, so the integrator acts at the end of the wait. Code
    // that polls without calling this would never see its timeout arrive.
    void Aguardar(int ms) override
    {
        agora = agora.addMSecs(ms);
        esperadoMs += ms;
        if (aCadaEspera) aCadaEspera();
    }
};

// An integrator client and its fake counterpart sharing two temporary folders and one virtual
// clock. Member order matters: dir must exist before falso, whose initializer takes its paths from
// it.
struct Troca
{
    QTemporaryDir dir;
    std::shared_ptr<RelogioVirtual> relogio = std::make_shared<RelogioVirtual>();
    TFiscIntegradorMFe integrador;
    testsupport::IntegradorFalso falso{dir.filePath(QStringLiteral("in")), dir.filePath(QStringLiteral("out"))};
    QStringList log;
    Troca()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        integrador.SetPastaInput(dir.filePath(QStringLiteral("in")));
        integrador.SetPastaOutput(dir.filePath(QStringLiteral("out")));
        integrador.SetRelogio(relogio);
        // Each wait gives the fake one turn, so its progress is measured in waits and does not
        // depend on threads or machine speed.
        relogio->aCadaEspera = [this] { falso.Processar(); };
        integrador.OnGravarLog = [this](const QString& l, bool& t) {
            log << l;
            t = true;
        };
    }
};

} // namespace

// Covers four behaviours of the counterpart: it never takes the request, takes it late, leaves an
// answer with a foreign number, or reports an error.
TEST(IntegradorMFe, EsperaMinimaReenviosENumerosAlheios)
{
    DispositivoFalso disp;
    {
        Troca t;
        t.falso.modo = testsupport::IntegradorFalso::Modo::NuncaPega;
        t.integrador.SetTimeout(10);
        t.integrador.SetNomeComponente(QStringLiteral("MF-e"));
        t.integrador.SetNomeMetodo(QStringLiteral("ConsultarMFe"));
        const QDateTime inicio = t.relogio->agora;
        EXPECT_THROW(t.integrador.Enviar(true), EComandoIntegradorException);
        EXPECT_TRUE(t.integrador.ErroTimeout());
        // The timeout was set to 10, yet giving up takes at least 25 virtual seconds. The upper
        // bound of 27 leaves room for the last polling steps.
        EXPECT_GE(inicio.secsTo(t.relogio->agora), 25);
        EXPECT_LE(inicio.secsTo(t.relogio->agora), 27);
        // Each such log line marks an untaken request being deleted, so at least four are expected
        // within the wait.
        EXPECT_GE(t.log.filter(QStringLiteral("Apagando arquivo não processado")).size(), 4);
        // Nothing may stay in the input folder after giving up, or the integrator could later
        // execute a request the caller believes has failed.
        EXPECT_TRUE(QDir(t.dir.filePath(QStringLiteral("in"))).entryList(QDir::Files).isEmpty());
    }
    {
        Troca t;
        t.falso.modo = testsupport::IntegradorFalso::Modo::Atrasado;
        // Processar runs once per wait, so the delay is counted in waits, not milliseconds.
        t.falso.atrasoChamadas = 80; // taken after the first resends
        t.integrador.SetNomeComponente(QStringLiteral("MF-e"));
        t.integrador.SetNomeMetodo(QStringLiteral("ConsultarMFe"));
        t.integrador.Enviar(true);
        EXPECT_EQ(t.integrador.Respostas().value(1), QStringLiteral("08000"));
        EXPECT_GE(t.log.filter(QStringLiteral("Apagando arquivo não processado")).size(), 1);
    }
    {
        Troca t;
        t.falso.modo = testsupport::IntegradorFalso::Modo::NumeroAlheio;
        t.integrador.SetNomeComponente(QStringLiteral("MF-e"));
        t.integrador.SetNomeMetodo(QStringLiteral("ConsultarMFe"));
        t.integrador.Enviar(true);
        EXPECT_EQ(t.integrador.Respostas().value(1), QStringLiteral("08000"));
        // The foreign answer must be skipped and also left in place, since it may belong to
        // another client of the same folder.
        EXPECT_EQ(QDir(t.dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("alheio-*")}).size(), 1);
    }
    {
        Troca t;
        t.falso.modo = testsupport::IntegradorFalso::Modo::ErroEE;
        t.integrador.SetNomeComponente(QStringLiteral("MF-e"));
        t.integrador.SetNomeMetodo(QStringLiteral("ConsultarMFe"));
        try {
            t.integrador.Enviar(true);
            FAIL();
        } catch (const EIntegradorException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Metodo nao suportado"));
        }
    }
}

// A leftover answer carries the same number as the new request, so only its age can tell them
// apart.
TEST(IntegradorMFe, RespostaMaisVelhaQueOPedidoNuncaTomada)
{
    DispositivoFalso disp;
    Troca t;
    // Fixes the session at 4242 to match the leftover file; with another number it would be
    // skipped for that reason and the age check would not be tested.
    t.integrador.OnGetNumeroSessao = [](int& n) { n = 4242; };
    QFile velha(t.dir.filePath(QStringLiteral("out/sobra.xml")));
    velha.open(QIODevice::WriteOnly);
    velha.write("<Integrador><Identificador><Valor>4242</Valor></Identificador><IntegradorResposta><Codigo>AP</Codigo>"
                "</IntegradorResposta><Resposta><retorno>4242|99999|sobra</retorno></Resposta></Integrador>");
    // The buffered text has to reach the file before its time is set, because a later write on
    // close would renew the modification time.
    velha.flush();
    // The stamp is 60 seconds behind the real clock. Judged by the virtual clock, which stands in
    // 2024, the leftover would look newer than the request.
    ASSERT_TRUE(velha.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    velha.close();
    t.integrador.SetNomeComponente(QStringLiteral("MF-e"));
    t.integrador.SetNomeMetodo(QStringLiteral("ConsultarMFe"));
    const QString r = t.integrador.EnviarTexto(true);
    EXPECT_FALSE(r.contains(QStringLiteral("sobra")));
    EXPECT_TRUE(r.contains(QStringLiteral("08000")));
}

// Sends the same sale through the integrator and then through the library, and expects equal
// documents apart from the values that differ per issue.
TEST(IntegradorMFe, MesmaVendaPeloMFeDaMesmoCFe)
{
    DispositivoFalso disp;
    Troca t;
    // Declared after t, so it is destroyed before the integrator it points to.
    TFiscSAT sat;
    sat.OnGetcodigoDeAtivacao = [](QByteArray& c) { c = satfalso::CodigoPadrao().toUtf8(); };
    sat.OnGetsignAC = [](QByteArray& c) { c = satfalso::SignACPadrao().toUtf8(); };
    sat.Config.ide_CNPJ = satfalso::CnpjSoftwareHousePadrao();
    sat.Config.emit_CNPJ = QStringLiteral("11222333000181");
    sat.Config.emit_IE = QStringLiteral("111111111111");
    sat.Config.ide_numeroCaixa = 1;
    sat.Config.infCFe_versaoDadosEnt = 0.08;
    sat.SetIntegrador(&t.integrador);
    sat.SetModelo(TFiscSATModelo::mfe_Integrador_XML);
    sat.Inicializar();
    sat.InicializaCFe();
    preencherVenda(sat.CFe);
    sat.EnviarDadosVenda();
    ASSERT_EQ(sat.Resposta.codigoDeRetorno, 6000) << sat.RespostaComando.toStdString();
    const auto v = testsupport::xmlsecVerifica(QString::fromUtf8(sat.CFe.XMLOriginal), QStringLiteral("infCFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();

    // Uses the same device, so this sale gets the next number. That is why the two documents
    // cannot be compared directly.
    Componente c;
    c.sat.Inicializar();
    c.sat.InicializaCFe();
    preencherVenda(c.sat.CFe);
    c.sat.EnviarDadosVenda();
    ASSERT_EQ(c.sat.Resposta.codigoDeRetorno, 6000);
    // the same content but the numbers, the key, the codes and the signature
    auto semNumeros = [](QByteArray x) {
        // Only the text between the tags is removed: <nCFe>000001</nCFe> becomes <nCFe></nCFe>. An
        // element missing from one document therefore still shows as a difference.
        for (const char* tag : {"cNF", "nCFe", "cDV", "assinaturaQRCODE", "DigestValue", "SignatureValue"}) {
            const QByteArray a = QByteArray("<") + tag + ">", f = QByteArray("</") + tag + ">";
            const qsizetype i = x.indexOf(a), j = x.indexOf(f);
            if (i >= 0 && j > i) x.remove(i + a.size(), j - i - a.size());
        }
        const qsizetype i = x.indexOf("Id=\"CFe"), u = x.indexOf("URI=\"#CFe");
        // Skips the 7 characters of Id="CFe and removes the 44 of the key.
        if (i >= 0) x.remove(i + 7, 44);
        // Searches again instead of using u, because removing the key above may have moved this
        // position by 44. The prefix is 9 characters long here.
        if (u >= 0) x.remove(x.indexOf("URI=\"#CFe") + 9, 44);
        return x;
    };
    EXPECT_EQ(semNumeros(sat.CFe.XMLOriginal), semNumeros(c.sat.CFe.XMLOriginal));
    // This query is not available through the integrator and must throw.
    EXPECT_THROW(sat.ConsultarUltimaSessaoFiscal(), EFiscSATErro);
    // the integrator's own log hook is back once the model changes
    sat.DesInicializar();
    sat.SetModelo(TFiscSATModelo::satNenhum);
    bool tratado = false;
    // Calls the hook directly: the text lands in t.log only if the handler installed by Troca is
    // in place again.
    t.integrador.OnGravarLog(QStringLiteral("x"), tratado);
    EXPECT_EQ(t.log.last(), QStringLiteral("x"));
}
