/*
 * Takes a stored service note through its life with the national environment: issue, query,
 * cancellation, deletion and printing. ConfigurarEmpresa loads the company's certificate,
 * addresses, municipality and folders into the shared engine and into member fields, and the
 * operations that talk to the environment rely on it having run. Progress is kept in
 * NFSE_MASTER.SITUACAO: "1" pending, "2" authorised, "3" cancelled, "4" error. An unanswered issue
 * stays at "1" with the sent DPS in the XML column, and the query and deletion code recognise it
 * by that. Engine and database errors mostly come back as a false result with a message.
 */
#include "backoffice/nfse/DmNFSe.h"
#include "backoffice/os/OSController.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/FiscTimeZone.h"
#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/nfse/model/NFSeRegras.h"
#include "pos/nfce/dados/ParametrosNFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringConverter>
#include <QRegularExpression>
#include <QTimeZone>

using namespace fisc::nfse;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Turns NULL into an empty string and trims the rest, so callers can test isEmpty() for both a
// NULL and a blank column.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Keeps ASCII letters and digits in upper case: "12.abc-3" gives "12ABC3". Letters survive here,
// unlike with SoDigitos, so an alphanumeric key or CNPJ is not shortened.
QString somenteLetrasDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r.append(c.toUpper());
    return r;
}

QString comBarra(const QString& p)
{
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

// A folder setting: "C:\..." of an older installation keeps its text; backslashes become the
// separator of this system.
QString pastaDe(const QString& configurada, const QString& padrao)
{
    const QString p = configurada.trimmed();
    // The backslashes are replaced by hand because fromNativeSeparators converts them only on
    // Windows; elsewhere "NFe\Enviadas" would remain a single name.
    return QDir::cleanPath(QDir::fromNativeSeparators(p.isEmpty() ? padrao : QString(p).replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

} // namespace

// Builds the module on the first call from the global Dados as it stands then, and returns that
// same instance afterwards. If Dados does not exist yet it throws and keeps nothing, so a later
// call can still succeed.
TDmNFSe& DmNFSe()
{
    static std::unique_ptr<TDmNFSe> instancia;
    if (!instancia) {
        if (!Dados) throw EFiscException(QStringLiteral("Módulo de dados não criado."));
        instancia = std::make_unique<TDmNFSe>(*Dados);
    }
    return *instancia;
}

TDmNFSe::TDmNFSe(TDados& dados) : FDados(dados) {}

TDmNFSe::~TDmNFSe() = default;

// Creates the engine on first use and keeps it. Its certificate and configuration are filled by
// ConfigurarEmpresa, so that must run before a request is made through it.
TNFSeNacional& TDmNFSe::FiscNFSe()
{
    if (!FFisc) FFisc = std::make_unique<TNFSeNacional>();
    return *FFisc;
}

// Read at each call, so the queries follow a change of company at once, while the F... fields
// still hold what the last ConfigurarEmpresa loaded.
int TDmNFSe::Empresa() const
{
    return FDados.idEmpresa;
}

// A column name cannot be a bound parameter, so it enters the SQL text through IdentificadorSql;
// the company code is bound. NULL comes back as an empty string.
QString TDmNFSe::TextoEmpresa(const char* coluna)
{
    return texto(FDados.Valor(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODIGO = ?")
                                  .arg(IdentificadorSql(QLatin1String(coluna))),
                              {Empresa()}));
}

// Same scheme as TextoEmpresa, on the sales parameters; FIRST 1 keeps the result to a single row.
QString TDmNFSe::TextoParametros(const char* coluna)
{
    return texto(FDados.Valor(QStringLiteral("SELECT FIRST 1 %1 FROM VENDAS_PARAMETROS WHERE EMPRESA = ?")
                                  .arg(IdentificadorSql(QLatin1String(coluna))),
                              {Empresa()}));
}

// Returns a stored secret in clear. Values not in the new protected form are returned as they are;
// for the others, an empty result of the deciphering counts as a failure and throws, so ciphertext
// or a blank is not used as a password.
QString TDmNFSe::SegredoEmpresa(const char* coluna)
{
    const QString guardado = TextoEmpresa(coluna);
    if (guardado.isEmpty() || !TCrypt::EhFormaNova(guardado)) return guardado; // written before the protection
    const QString claro = TDados::Crypt(QStringLiteral("D"), guardado);
    if (claro.isEmpty())
        throw EFiscException(QStringLiteral("Não foi possível decifrar %1 da empresa. Informe o valor novamente na "
                                            "Config. NFS-e.")
                                 .arg(QLatin1String(coluna)));
    return claro;
}

// Cut to 20 characters for verAplic: the prefix takes eight, which leaves twelve for the build
// information. applicationFilePath needs an application object, hence the test on instance().
QString TDmNFSe::VersaoAplicativo() const
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return (QStringLiteral("Brivano ") + TDados::GetBuildInfo(exe)).left(20);
}

QString TDmNFSe::NomeProvedor() const
{
    return QLatin1String(kNacional);
}

void TDmNFSe::ListarProvedores(QStringList& aLista)
{
    aLista.clear();
    aLista << QLatin1String(kAutomatico) << QLatin1String(kNacional);
}

// A blank series means "1". EmitirRegistro and the queries apply the same default to a record's
// series; they have to agree, because the series is part of what identifies the DPS.
QString TDmNFSe::SerieRPS()
{
    const QString s = TextoEmpresa("NFSE_SERIE_RPS");
    return s.isEmpty() ? QStringLiteral("1") : s;
}

int TDmNFSe::ProximoNumeroRPS()
{
    return FDados.ProximoNumeroFiscal(QStringLiteral("RPS"), Empresa(), SerieRPS(), 1, false);
}

// Only an explicit "0" is production. A blank, NULL or unknown value counts as homologation, so a
// company not yet configured does not issue real notes.
bool TDmNFSe::AmbienteHomologacao()
{
    const QString a = TextoEmpresa("NFSE_AMBIENTE");
    return a != QLatin1String("0");
}

// A call to the environment, on a worker behind the wait window when Aguardar is set.
TRetornoNFSe TDmNFSe::noAmbiente(const QString& texto, const std::function<TRetornoNFSe()>& chamada)
{
    // The work writes into r by reference, so Aguardar must not return before the work has
    // finished; otherwise an empty result would be returned while the call was still running.
    TRetornoNFSe r;
    const auto trabalho = [&] { r = chamada(); };
    if (Aguardar)
        Aguardar(texto, trabalho);
    else
        trabalho();
    return r;
}

QString TDmNFSe::RaizNFSe()
{
    return pastaDe(TextoParametros("PATH_NFSE"), PastaDadosGravavel(FDados.PastaExe(), QStringLiteral("NFSe")));
}

QString TDmNFSe::PastaPdf()
{
    return pastaDe(TextoParametros("PATH_PDF_NFSE"), RaizNFSe() + QStringLiteral("/PDF"));
}

// Reloads everything from the database on each call, so a change in the settings takes effect at
// the next operation. On failure it returns false with the reason in oMsg and FNacional false;
// fields set before the failing step keep their new values.
bool TDmNFSe::ConfigurarEmpresa(QString& oMsg)
{
    oMsg.clear();
    FNacional = false;
    try {
        const QString cidade = TextoEmpresa("CIDADE");
        const QString uf = TextoEmpresa("UF");
        // The IBGE code goes into the DPS as place of issue and place of service, and is part of
        // what identifies the DPS in later queries. Zero or less means the city was not found, and
        // nothing can be issued.
        FCodigoMunicipio = FDados.BuscaCodigoIbge(cidade, uf);
        if (FCodigoMunicipio <= 0) {
            oMsg = QStringLiteral("Municipio da empresa (\"%1\") nao encontrado na tabela IBGE. Confira o cadastro da "
                                  "empresa.")
                       .arg(cidade);
            return false;
        }
        const QString provedor = TextoEmpresa("NFSE_PROVEDOR");
        // A blank provider is accepted as the automatic choice; a filled one must be the national
        // name, in any letter case.
        if (!provedor.isEmpty() && provedor.compare(QLatin1String(kNacional), Qt::CaseInsensitive) != 0) {
            oMsg = QStringLiteral("Provedor \"%1\" configurado na empresa nao existe no Fisc. Reabra a Config. NFS-e e "
                                  "selecione de novo.")
                       .arg(provedor);
            return false;
        }
        // Automatic: every municipality's notes go to the national standard.
        FNacional = true;

        TNFSeNacional& f = FiscNFSe();
        TDFeSSL& ssl = f.SSL();
        FCnpj = somenteLetrasDigitos(TextoEmpresa("CNPJ"));
        // The provider's credentials: the national standard signs with the certificate and takes
        // none of them; they are read (deciphered) so a damaged value is reported here.
        for (const char* c : {"NFSE_WS_SENHA", "NFSE_WS_CHAVE", "NFSE_WS_FRASE", "NFSE_WS_CHAVE_AUT"})
            (void)SegredoEmpresa(c);

        // The certificate is the NF-e's.
        const QString senha = DecifrarParametroNFe(TextoParametros("SENHACERTIFICADO"), QStringLiteral("SENHACERTIFICADO"));
        const QString arquivo = TextoParametros("CAMINHO_CERTIFICADO");
        const QString serie = TextoParametros("NUMEROSERIECERTFICADO");
        // The engine is reused between calls, so the loaded certificate and any PFX bytes are
        // dropped before the new path, password and serial number are set.
        ssl.DescarregarCertificado();
        ssl.SetDadosPFX({});
        ssl.SetArquivoPFX(arquivo);
        ssl.SetSenha(senha.toUtf8());
        // A certificate file takes precedence: the serial number is passed only when no path is
        // configured.
        ssl.SetNumeroSerie(arquivo.isEmpty() ? serie : QString());

        // Kept in a field so that the tpAmb of what is sent and the addresses chosen below come
        // from the same reading of the setting.
        FHomologacao = AmbienteHomologacao();
        const TAmbienteNFSe amb = FHomologacao ? TAmbienteNFSe::Homologacao : TAmbienteNFSe::Producao;
        TConfigNFSeNacional cfg = TConfigNFSeNacional::Padrao(amb);
        // The addresses may be redirected by the services file (the training sandbox's).
        const QString pastaServicos = qEnvironmentVariable("FISC_SERVICOS_PASTA");
        const QString ini = QDir(pastaServicos.isEmpty() ? FDados.PastaExe() : pastaServicos)
                                .filePath(QStringLiteral("FiscNFSeServicos.ini"));
        // The section read is the one of the current environment. A key missing from the file
        // keeps the default address, but a key present and blank gives an empty one, which the
        // test on urlSefin below refuses.
        if (QFile::exists(ini)) {
            QSettings s(ini, QSettings::IniFormat);
            s.beginGroup(FHomologacao ? QStringLiteral("Homologacao") : QStringLiteral("Producao"));
            cfg.urlSefin = s.value(QStringLiteral("Sefin"), cfg.urlSefin).toString();
            cfg.urlAdn = s.value(QStringLiteral("Adn"), cfg.urlAdn).toString();
            cfg.urlParametros = s.value(QStringLiteral("Parametros"), cfg.urlParametros).toString();
            s.endGroup();
        }
        if (cfg.urlSefin.trimmed().isEmpty()) {
            // Undone here because it was already set to true when the provider was accepted.
            FNacional = false;
            oMsg = QStringLiteral("Ambiente nacional sem endereco para %1 (FiscNFSeServicos.ini).")
                       .arg(FHomologacao ? QStringLiteral("homologacao") : QStringLiteral("producao"));
            return false;
        }
        cfg.pastaSchemas = pastaDe(TextoParametros("PATH_SCHEMA_NFSE"),
                                   QDir(FDados.PastaExe()).filePath(QStringLiteral("Schemas/nfse")));
        // The configuration is replaced as a whole, so the time-out and the recovery waits are
        // copied from the current one first; otherwise each call would put them back to the
        // defaults.
        const TConfigNFSeNacional anterior = f.Config();
        cfg.timeOutMs = anterior.timeOutMs;
        cfg.esperasRecuperacaoMs = anterior.esperasRecuperacaoMs;
        f.Config() = cfg;

        const QString raiz = RaizNFSe();
        FPastaRps = pastaDe(TextoParametros("PATH_RPS_NFSE"), raiz + QStringLiteral("/RPS"));
        FPastaEnviadas = pastaDe(TextoParametros("PATH_ENVIADA_NFSE"), raiz + QStringLiteral("/Enviadas"));
        FPastaCanceladas = pastaDe(TextoParametros("PATH_CAN_NFSE"), raiz + QStringLiteral("/Canceladas"));
        // Creates the folders that are missing; existing ones are left as they are. The outcome is
        // not checked here: SalvarXmlNFSe creates its own subfolder and gives up if it cannot.
        for (const QString& p : {raiz, FPastaRps, FPastaEnviadas, FPastaCanceladas}) QDir().mkpath(p);
        return true;
    } catch (const EFiscException& e) {
        FNacional = false;
        oMsg = e.Message();
        return false;
    }
}

QString TDmNFSe::ExtrairChaveNacional(const QString& aXml)
{
    // The full qualification is needed: inside the class the bare name means this method, which
    // would call itself without end.
    return fisc::nfse::ExtrairChaveNacional(aXml);
}

// Finds the 50-character key in order of preference: the CHAVE_NACIONAL column, the stored XML,
// then LINK. A key found outside its column is written back so the next call finds it directly.
// Returns an empty string when the record does not exist or no source has a key.
QString TDmNFSe::GarantirChaveNacional(int aNfseMaster)
{
    QSqlQuery q = FDados.Executa(QStringLiteral("SELECT CHAVE_NACIONAL, LINK, XML FROM NFSE_MASTER WHERE CODIGO = ?"),
                                 {aNfseMaster});
    if (!q.next()) return {};
    const QString atual = somenteLetrasDigitos(texto(q.value(0)));
    if (atual.size() == 50) return atual;
    QString chave = ExtrairChaveNacional(q.value(2).toString());
    const QString link = texto(q.value(1));
    // LINK counts only when it is exactly 50 letters and digits. A web address fails the test
    // because its ":" and "/" are removed by the filter and the two sides then differ.
    if (chave.size() != 50 && link.size() == 50 && somenteLetrasDigitos(link) == link.toUpper()) chave = link;
    if (chave.size() != 50) return {};
    // Failing to store the key is only logged: the caller still gets it, and the next call will
    // derive it again.
    try {
        TransacaoDados t(FDados.Conexao());
        FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET CHAVE_NACIONAL = ? WHERE CODIGO = ?"), {chave, aNfseMaster});
        t.Confirma();
    } catch (const EFiscException& e) {
        TLog::Aviso(QStringLiteral("NFSe"), QStringLiteral("gravar a chave nacional"), e.Message());
    }
    return chave;
}

// Saves a copy of the XML and returns its path, or an empty string on any failure. It does not let
// exceptions out, because its callers run it when the note is already authorised or cancelled, and
// a disk problem must not turn that into an error. Note 123 saved in December 2026 goes to
// <base>/<CNPJ>/202612/NFSe_123.xml; a cancellation adds "_canc".
QString TDmNFSe::SalvarXmlNFSe(const QString& aXml, bool aCancelamento, const QString& aNumero, int aRps)
{
    try {
        if (aXml.trimmed().isEmpty()) return {};
        QString base = aCancelamento ? FPastaCanceladas : FPastaEnviadas;
        // The folder fields are empty until ConfigurarEmpresa has filled them; the default folders
        // under the root are used then.
        if (base.isEmpty()) {
            const QString raiz = RaizNFSe();
            base = aCancelamento ? raiz + QStringLiteral("/Canceladas") : raiz + QStringLiteral("/Enviadas");
        }
        const QString cnpj = FCnpj.isEmpty() ? somenteLetrasDigitos(TextoEmpresa("CNPJ")) : FCnpj;
        const QString pasta = QDir(base).filePath(cnpj + QLatin1Char('/') +
                                                  TAmbiente::Atual().Agora().date().toString(QStringLiteral("yyyyMM")));
        if (!QDir().mkpath(pasta)) return {};
        QString nome = aNumero.trimmed();
        if (nome.isEmpty()) nome = QStringLiteral("RPS_") + QString::number(aRps);
        // Separators become hyphens before the filter below, so "12/2026" is saved as "12-2026"
        // and not run together as "122026".
        for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')}) nome.replace(c, QLatin1Char('-'));
        // Only what a file name may hold: a number from outside never leaves the folder.
        QString limpo;
        for (QChar c : nome)
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) limpo.append(c);
        const QString arquivo =
            QDir(pasta).filePath(QStringLiteral("NFSe_") + limpo + (aCancelamento ? QStringLiteral("_canc") : QString()) +
                                 QStringLiteral(".xml"));
        // The bytes have to match the encoding the XML declares: UTF-8 if that name appears in the
        // first 120 characters, Latin-1 otherwise.
        const bool utf8 = aXml.left(120).contains(QLatin1String("UTF-8"), Qt::CaseInsensitive);
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // an earlier copy intact.
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(utf8 ? aXml.toUtf8() : aXml.toLatin1());
        if (!f.commit()) return {};
        return arquivo;
    } catch (...) {
        TLog::Aviso(QStringLiteral("NFSe"), QStringLiteral("gravar o XML da NFS-e"), aNumero);
        return {};
    }
}

// --- Issue of a stored record --------------------------------------------------------------

namespace {

// Looks for the first nine-digit NBS code in item order, trying the service order line before its
// product. Other lengths are passed over, such as an eight-digit goods code in NCM_NBS. The LEFT
// JOINs let items without an order line or product through as NULLs; with no match the result is
// empty.
QString nbsDosItens(TDados& dados, int nfse)
{
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT D.COD_NBS, P.NCM_NBS FROM NFSE_DETALHE N "
                       "LEFT JOIN OS_DETALHE D ON D.CODIGO = N.FK_OS_DETALHE "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE N.FK_NFSE = ? ORDER BY N.CODIGO"),
        {nfse});
    while (q.next()) {
        for (int i = 0; i < 2; ++i) {
            const QString n = SoDigitos(texto(q.value(i)));
            if (n.size() == 9) return n;
        }
    }
    return {};
}

QString limitar(const QString& s, int n)
{
    return s.left(n);
}

} // namespace

// Builds the DPS from the stored record, sends it and writes the outcome back. Refusals before
// sending (configuration, record not found, wrong status) return early and leave the record as it
// was. Once a send is attempted, the record is updated in each of the outcomes handled by the
// switch, and an event is written to the service order.
TDmNFSe::TResultadoEmissao TDmNFSe::EmitirRegistro(int aNfseMaster, const std::optional<TTributosAproximados>& aAproximados)
{
    TResultadoEmissao res;
    QString msg;
    if (!ConfigurarEmpresa(msg)) {
        res.Mensagem = msg;
        return res;
    }
    // The company is part of the condition, so a record of another company is not found rather
    // than issued with this one's certificate.
    QSqlQuery m = FDados.Executa(
        QStringLiteral("SELECT FK_OS, FK_CLIENTE, NUMERO_RPS, SERIE_RPS, DATA_EMISSAO, COMPETENCIA, COD_SERVICO_LC116, "
                       "COD_TRIB_MUN, DISCRIMINACAO, VALOR_SERVICOS, VALOR_DESCONTO, ALIQ_ISS, ISS_RETIDO, CST_IBSCBS, "
                       "CCLASSTRIB, COD_NBS, CIND_OP, SITUACAO FROM NFSE_MASTER WHERE CODIGO = ? AND FKEMPRESA = ?"),
        {aNfseMaster, Empresa()});
    if (!m.next()) {
        res.Mensagem = QStringLiteral("Registro não encontrado.");
        return res;
    }
    const int os = m.value(0).toInt();
    const QString situacao = texto(m.value(17));
    // An authorised or cancelled record must not be sent again; its status is handed back
    // unchanged.
    if (situacao != QLatin1String("1") && situacao != QLatin1String("4")) {
        res.Situacao = situacao;
        res.Mensagem = QStringLiteral("Só registro PENDENTE ou com ERRO pode ser enviado.");
        return res;
    }
    const int rps = m.value(2).toInt();
    const QString lc116 = texto(m.value(6));

    TDPS d;
    d.tpAmb = FHomologacao ? TAmbienteNFSe::Homologacao : TAmbienteNFSe::Producao;
    const QString uf = TextoEmpresa("UF");
    // The current instant is converted from UTC to the local time of the company's state, so the
    // machine's own time zone does not affect the issue time.
    d.dhEmi = FiscUF::horaLocalDaUF(TAmbiente::Atual().Agora().toUTC(), FiscUF::codigoDaSigla(uf));
    d.verAplic = VersaoAplicativo();
    d.serie = texto(m.value(3)).isEmpty() ? QStringLiteral("1") : texto(m.value(3));
    // A resend uses the same stored series and number. ConsultarPorRps rebuilds the DPS Id from
    // municipality, provider document, series and number, so these four must be filled here
    // exactly as they are there, or an issued note could not be found again.
    d.nDPS = rps;
    // The competence falls back from COMPETENCIA to DATA_EMISSAO, and then to the day of dhEmi.
    const QDate compet = m.value(5).toDate().isValid() ? m.value(5).toDate() : m.value(4).toDate();
    d.dCompet = compet.isValid() ? compet : d.dhEmi.date();
    d.cLocEmi = QString::number(FCodigoMunicipio);
    // The provider.
    const QString doc = SoDigitos(TextoEmpresa("CNPJ"));
    (doc.size() == 11 ? d.prest.CPF : d.prest.CNPJ) = doc;
    d.prest.IM = TextoEmpresa("IM");
    d.prest.fone = TextoEmpresa("FONE");
    d.prest.email = TextoEmpresa("EMAIL");
    // The taker.
    QSqlQuery c = FDados.Executa(QStringLiteral("SELECT CNPJ, RAZAO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, EMAIL1, "
                                                "FONE1 FROM PESSOA WHERE CODIGO = ?"),
                                 {m.value(1)});
    // Without a client row the taker simply stays blank in the DPS.
    if (c.next()) {
        // Eleven digits go to the CPF field; any other length goes to CNPJ.
        const QString docToma = SoDigitos(texto(c.value(0)));
        (docToma.size() == 11 ? d.toma.CPF : d.toma.CNPJ) = docToma;
        d.toma.xNome = texto(c.value(1));
        int munToma = FDados.BuscaCodigoIbge(texto(c.value(5)), texto(c.value(6)));
        if (munToma <= 0) munToma = FCodigoMunicipio;
        d.toma.end = {QString::number(munToma), texto(c.value(7)), texto(c.value(2)), texto(c.value(3)), {},
                      texto(c.value(4))};
        // The address is sent complete or not at all: without an eight-character CEP and a
        // district it is cleared.
        if (d.toma.end.CEP.size() != 8 || d.toma.end.xBairro.isEmpty()) d.toma.end = {};
        d.toma.email = texto(c.value(8)).contains(QLatin1Char('@')) ? texto(c.value(8)) : QString();
        d.toma.fone = texto(c.value(9));
    }
    // The service.
    d.serv.cLocPrestacao = QString::number(FCodigoMunicipio);
    d.serv.cTribNac = CodigoTribNacional(lc116);
    d.serv.cTribMun = texto(m.value(7));
    // Taken without texto(), so the description keeps its spaces and line breaks as typed.
    d.serv.xDescServ = m.value(8).toString();
    d.serv.cNBS = SoDigitos(texto(m.value(15)));
    // A code on the record counts only with nine digits; otherwise the items are searched, and the
    // result may still be empty.
    if (d.serv.cNBS.size() != 9) d.serv.cNBS = nbsDosItens(FDados, aNfseMaster);
    d.valores.vServ = Currency::fromVariant(m.value(9));
    d.valores.vDescIncond = Currency::fromVariant(m.value(10));
    d.valores.tpRetISSQN = texto(m.value(12)) == QLatin1String("S") ? 2 : 1;
    const Currency aliqSimples = Currency::fromVariant(FDados.Valor(
        QStringLiteral("SELECT ALIQUOTA_SIMPLES FROM EMPRESA WHERE CODIGO = ?"), {Empresa()}));
    AplicarRegime(d, OpSimpNacDoCRT(TextoEmpresa("CRT")), Currency::fromVariant(m.value(11)), aliqSimples, aAproximados);
    const QString cClass = texto(m.value(14));
    // The IBS/CBS group exists only when the record has a CCLASSTRIB. A missing CST is taken from
    // its first three characters, so "000001" gives "000". The operation indicator is looked up on
    // the record, then on the company, then falls to the fixed default.
    if (!cClass.isEmpty()) {
        d.IBSCBS.Informado = true;
        QString op = SoDigitos(texto(m.value(16)));
        if (op.isEmpty()) op = SoDigitos(TextoEmpresa("NFSE_CIND_OP"));
        d.IBSCBS.cIndOp = op.isEmpty() ? QStringLiteral("050101") : op;
        d.IBSCBS.CST = texto(m.value(13)).isEmpty() ? cClass.left(3) : texto(m.value(13));
        d.IBSCBS.cClassTrib = cClass;
    }

    TRetornoNFSe r;
    try {
        // The wait for the environment (up to the engine's time-out) runs off the screen thread.
        auto enviar = [&] { r = FiscNFSe().Emitir(d); };
        if (Aguardar)
            Aguardar(QStringLiteral("Enviando a NFS-e (RPS %1)...").arg(rps), enviar);
        else
            enviar();
    } catch (const EFiscException& e) {
        // Nothing went out: the document was refused before the call (schema, signature).
        r.situacao = TSituacaoNFSe::Rejeitada;
        r.mensagem = e.Message();
    }

    const QString grupo = QStringLiteral("LC116 ") + lc116 + QStringLiteral(", RPS ") + QString::number(rps);
    // Starts as the DPS that was sent, so an issue without an answer leaves it in the XML column;
    // success replaces it with the returned note. SITUACAO "1" together with "<infDPS" in that
    // column is how SincronizarNacional and ExcluirRegistroNFSe recognise an unanswered issue.
    QString motivo, xml = r.xmlEnviado;
    switch (r.situacao) {
    case TSituacaoNFSe::Sucesso: {
        xml = r.xmlRetorno;
        const QString numero = limitar(SoDigitos(QRegularExpression(QStringLiteral("<nNFSe>([0-9]+)</nNFSe>"))
                                                     .match(r.xmlRetorno)
                                                     .captured(1)),
                                       20);
        res.Chave = r.chaveAcesso;
        // A successful homologation is stored as "4", not "2": no real note exists, and "4" is a
        // status from which the record can be sent again once the company moves to production.
        // Sucesso is still true, so callers must read Situacao to tell the two apart.
        if (FHomologacao) {
            res.Situacao = QStringLiteral("4");
            motivo = QStringLiteral("TESTE OK (homologacao): XML validado pela prefeitura - nota NAO emitida; simulacao "
                                    "devolveu o numero ") +
                     numero + QStringLiteral(". Mude o Ambiente para Producao para emitir de verdade.");
        } else {
            res.Situacao = QStringLiteral("2");
        }
        res.Sucesso = true;
        FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET SITUACAO = ?, NUMERO_NFSE = ?, CHAVE_NACIONAL = ?, XML = ?, "
                                      "MOTIVO = ? WHERE CODIGO = ?"),
                       {res.Situacao, numero, r.chaveAcesso, xml, motivo.isEmpty() ? QVariant() : QVariant(motivo.left(800)),
                        aNfseMaster});
        // The authorisation is committed before the file and the event are written, so a failure
        // in either cannot lose a note that already exists in the environment.
        FDados.Commit();
        if (!FHomologacao) (void)SalvarXmlNFSe(xml, false, numero, rps);
        res.Mensagem = FHomologacao ? motivo : QStringLiteral("NFS-e ") + numero + QStringLiteral(" autorizada.");
        TOSController::GravarEvento(FDados, os, QStringLiteral("FATURAMENTO"),
                                    FHomologacao ? QStringLiteral("NFS-e de TESTE validada (") + grupo +
                                                       QStringLiteral(") - nota nao emitida")
                                                 : QStringLiteral("NFS-e ") + numero + QStringLiteral(" autorizada (") +
                                                       grupo + QLatin1Char(')'));
        FDados.Commit();
        return res;
    }
    // Both end as "4", which allows the record to be corrected and resent, or deleted. A blank
    // message gets a generic text so that MOTIVO says something.
    case TSituacaoNFSe::Rejeitada:
    case TSituacaoNFSe::NaoEncontrada:
        res.Situacao = QStringLiteral("4");
        motivo = r.mensagem.trimmed().isEmpty() ? QStringLiteral("Retorno sem sucesso do provedor.") : r.mensagem.trimmed();
        break;
    case TSituacaoNFSe::Desconhecida:
        // The note may exist: the record waits for a query, never marked as an error.
        res.Situacao = QStringLiteral("1");
        motivo = r.mensagem.trimmed();
        break;
    }
    // XML becomes NULL when nothing was sent, for example when the engine threw before the call.
    FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET SITUACAO = ?, MOTIVO = ?, XML = ? WHERE CODIGO = ?"),
                   {res.Situacao, motivo.left(800), xml.isEmpty() ? QVariant() : QVariant(xml), aNfseMaster});
    FDados.Commit();
    res.Mensagem = motivo;
    TOSController::GravarEvento(FDados, os, QStringLiteral("FATURAMENTO"),
                                QStringLiteral("NFS-e do grupo ") + grupo +
                                    (res.Situacao == QLatin1String("1") ? QStringLiteral(" SEM RESPOSTA: ")
                                                                        : QStringLiteral(" com ERRO: ")) +
                                    motivo.left(180));
    FDados.Commit();
    return res;
}

// --- Queries ----------------------------------------------------------------------------------

bool TDmNFSe::ConsultarPorRps(int aNumeroRps, const QString& aSerie, QString& oNumeroNFSe, QString& oCodVerif,
                              QString& oMsg)
{
    // Works in two steps, since the environment finds a DPS by its Id and a note by its key: the
    // first query gives the key, the second the note with its number. The outputs are cleared
    // first, so a failure leaves no value from an earlier query. On success oCodVerif holds the
    // national key.
    oNumeroNFSe.clear();
    oCodVerif.clear();
    if (!ConfigurarEmpresa(oMsg)) return false;
    try {
        // Only the fields that make up the Id are filled; this DPS is never sent.
        TDPS d;
        d.cLocEmi = QString::number(FCodigoMunicipio);
        const QString doc = SoDigitos(TextoEmpresa("CNPJ"));
        (doc.size() == 11 ? d.prest.CPF : d.prest.CNPJ) = doc;
        d.serie = aSerie.trimmed().isEmpty() ? QStringLiteral("1") : aSerie.trimmed();
        d.nDPS = aNumeroRps;
        const TRetornoNFSe dps = FiscNFSe().ConsultarDPS(d.Id());
        if (!dps.erros.isEmpty() && dps.situacao == TSituacaoNFSe::Rejeitada) {
            oMsg = dps.mensagem;
            return false;
        }
        if (!dps.Ok() || !ChaveNacionalValida(dps.chaveAcesso)) {
            // No answer is reported with its own message, so that it is not mistaken for the
            // environment saying there is no such note.
            oMsg = dps.situacao == TSituacaoNFSe::Desconhecida
                       ? dps.mensagem
                       : QStringLiteral("Provedor nao retornou a nota para o RPS ") + QString::number(aNumeroRps) +
                             QStringLiteral(".");
            return false;
        }
        const TRetornoNFSe n = FiscNFSe().ConsultarNFSe(dps.chaveAcesso);
        if (!n.Ok()) {
            oMsg = n.mensagem;
            return false;
        }
        oNumeroNFSe = QRegularExpression(QStringLiteral("<nNFSe>([0-9]+)</nNFSe>")).match(n.xmlRetorno).captured(1);
        oCodVerif = dps.chaveAcesso;
        return true;
    } catch (const EFiscException& e) {
        oMsg = e.Message();
        return false;
    }
}

// Public way into the synchronisation: SincronizarNacional uses the municipality and engine
// settings without loading them, so the configuration has to come first.
bool TDmNFSe::HidratarNotaOficial(int aNfseMaster, QString& oMsg)
{
    if (!ConfigurarEmpresa(oMsg)) return false;
    return SincronizarNacional(aNfseMaster, oMsg);
}

// Brings the record in line with the environment: get the key, fetch the note, ask for a
// cancellation event, then store it all in one update. True means the record now matches, even if
// the note turned out to be cancelled.
bool TDmNFSe::SincronizarNacional(int aNfseMaster, QString& oMsg)
{
    try {
        QString chave = GarantirChaveNacional(aNfseMaster);
        if (chave.isEmpty()) {
            // A record whose issue got no answer: the environment is asked for its DPS.
            QSqlQuery q = FDados.Executa(QStringLiteral("SELECT NUMERO_RPS, SERIE_RPS FROM NFSE_MASTER WHERE CODIGO = ?"),
                                         {aNfseMaster});
            if (!q.next()) {
                oMsg = QStringLiteral("Registro não encontrado.");
                return false;
            }
            QString numero, verif, erro;
            if (q.value(0).toInt() > 0 && ConsultarPorRps(q.value(0).toInt(), texto(q.value(1)), numero, verif, erro) &&
                ChaveNacionalValida(verif)) {
                chave = verif;
                // Committed at once, so the key and number survive if fetching the note fails
                // afterwards.
                FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET CHAVE_NACIONAL = ?, NUMERO_NFSE = ? WHERE CODIGO = ?"),
                               {chave, numero.left(20), aNfseMaster});
                FDados.Commit();
            }
        }
        if (chave.isEmpty()) {
            // A DPS sent without answer that the environment does not have: the record may be sent again or deleted.
            QSqlQuery p = FDados.Executa(
                QStringLiteral("SELECT SITUACAO, XML, NUMERO_RPS, SERIE_RPS FROM NFSE_MASTER WHERE CODIGO = ?"), {aNfseMaster});
            if (p.next() && texto(p.value(0)) == QLatin1String("1") && p.value(1).toString().contains(QLatin1String("<infDPS"))) {
                TDPS d;
                d.cLocEmi = QString::number(FCodigoMunicipio);
                const QString doc = SoDigitos(TextoEmpresa("CNPJ"));
                (doc.size() == 11 ? d.prest.CPF : d.prest.CNPJ) = doc;
                d.serie = texto(p.value(3)).isEmpty() ? QStringLiteral("1") : texto(p.value(3));
                d.nDPS = p.value(2).toInt();
                // Only a definite "not found" frees the record by turning it into "4". With any
                // other answer it stays at "1", since the note may exist. The method returns false
                // even when the status was changed; oMsg tells the user what can be done.
                if (FiscNFSe().ConsultarDPS(d.Id()).situacao == TSituacaoNFSe::NaoEncontrada) {
                    oMsg = QStringLiteral("A DPS nao consta no ambiente nacional: o registro pode ser reenviado ou excluido.");
                    FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET SITUACAO = '4', MOTIVO = ? WHERE CODIGO = ?"),
                                   {oMsg, aNfseMaster});
                    FDados.Commit();
                    return false;
                }
            }
            oMsg = QStringLiteral("Registro sem a chave nacional (50 digitos) e o XML guardado nao tem o grupo infNFSe - "
                                  "reemita a nota ou consulte a chave no portal nacional.");
            return false;
        }
        const TRetornoNFSe n = noAmbiente(QStringLiteral("Consultando a NFS-e no ambiente nacional..."),
                                          [&] { return FiscNFSe().ConsultarNFSe(chave); });
        if (!n.Ok() || n.xmlRetorno.isEmpty()) {
            oMsg = n.mensagem.isEmpty() ? QStringLiteral("O ambiente nacional nao devolveu a nota.") : n.mensagem;
            return false;
        }
        // The note carries no event: the cancellation is asked of the event query (404: none).
        const TRetornoNFSe ev = noAmbiente(QStringLiteral("Consultando os eventos da NFS-e..."), [&] {
            return FiscNFSe().ConsultarEvento(chave, QStringLiteral("101101"), 1);
        });
        // Without a clear answer about the cancellation the record is left alone; going on would
        // mark a cancelled note as authorised.
        if (ev.situacao != TSituacaoNFSe::Sucesso && ev.situacao != TSituacaoNFSe::NaoEncontrada) {
            oMsg = QStringLiteral("Nao foi possivel saber se a nota foi cancelada: ") + ev.mensagem;
            return false;
        }
        const bool cancelada = ev.situacao == TSituacaoNFSe::Sucesso;
        const QString numero = QRegularExpression(QStringLiteral("<nNFSe>([0-9]+)</nNFSe>")).match(n.xmlRetorno).captured(1);
        // The status is bound twice because the placeholders are positional. MOTIVO is cleared
        // only when the note is authorised, and a cancelled one keeps its reason. NUMERO_NFSE is
        // filled only if blank: NULLIF turns '' into NULL and COALESCE then takes the new number.
        FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET XML = ?, SITUACAO = ?, "
                                      "MOTIVO = CASE WHEN ? = '2' THEN NULL ELSE MOTIVO END, "
                                      "NUMERO_NFSE = COALESCE(NULLIF(TRIM(NUMERO_NFSE), ''), ?) WHERE CODIGO = ?"),
                       {n.xmlRetorno, cancelada ? QStringLiteral("3") : QStringLiteral("2"),
                        cancelada ? QStringLiteral("3") : QStringLiteral("2"), numero.left(20), aNfseMaster});
        FDados.Commit();
        oMsg = cancelada ? QStringLiteral("Nota sincronizada com o ambiente nacional (CANCELADA na origem).")
                         : QStringLiteral("Nota sincronizada com o ambiente nacional.");
        return true;
    } catch (const EFiscException& e) {
        oMsg = e.Message();
        return false;
    }
}

// --- Cancellation -----------------------------------------------------------------------------

bool TDmNFSe::CancelarNota(const QString& aNumeroNFSe, const QString& aCodVerif, const QString& aSerieRps,
                           int aNumeroRps, double aValor, const QDateTime& aDataEmissao, const QString& aChaveNacional,
                           const QString& aMotivo, QString& oMsg)
{
    // The national environment identifies the note by its key alone, so these arguments have no
    // part in the request.
    Q_UNUSED(aNumeroNFSe);
    Q_UNUSED(aCodVerif);
    Q_UNUSED(aSerieRps);
    Q_UNUSED(aNumeroRps);
    Q_UNUSED(aValor);
    Q_UNUSED(aDataEmissao);
    if (!ConfigurarEmpresa(oMsg)) return false;
    const QString chave = somenteLetrasDigitos(aChaveNacional);
    if (chave.isEmpty()) {
        oMsg = QStringLiteral("Nota sem a CHAVE NACIONAL (50 digitos). Use F6 - Consultar para sincronizar a chave e "
                              "tente de novo.");
        return false;
    }
    // Runs of spaces are collapsed before counting, so padding does not help to reach 15: "erro
    // valor" becomes "erro valor", 10 characters, and is refused. The collapsed text is also what
    // is sent.
    const QString motivo = aMotivo.simplified();
    if (motivo.size() < 15 || motivo.size() > 255) {
        oMsg = QStringLiteral("A justificativa do cancelamento deve ter de 15 a 255 caracteres.");
        return false;
    }
    try {
        TPedidoCancelamentoNFSe p;
        p.tpAmb = FHomologacao ? TAmbienteNFSe::Homologacao : TAmbienteNFSe::Producao;
        p.verAplic = VersaoAplicativo();
        p.dhEvento =
            FiscUF::horaLocalDaUF(TAmbiente::Atual().Agora().toUTC(), FiscUF::codigoDaSigla(TextoEmpresa("UF")));
        const QString doc = SoDigitos(TextoEmpresa("CNPJ"));
        (doc.size() == 11 ? p.CPFAutor : p.CNPJAutor) = doc;
        p.chNFSe = chave;
        p.xMotivo = motivo;
        const TRetornoNFSe r =
            noAmbiente(QStringLiteral("Enviando o cancelamento da NFS-e..."), [&] { return FiscNFSe().Cancelar(p); });
        // An explicit refusal gives the environment's own message; a failure without errors, such
        // as no answer, is reported below as not confirmed. The database record is not touched
        // here: that is left to CancelarRegistroNFSe.
        if (r.situacao == TSituacaoNFSe::Rejeitada || (!r.Ok() && !r.erros.isEmpty())) {
            oMsg = r.mensagem;
            return false;
        }
        if (!r.Ok()) {
            oMsg = QStringLiteral("O ambiente nacional nao confirmou o evento de cancelamento.") +
                   (r.mensagem.isEmpty() ? QString() : kCRLF + r.mensagem);
            return false;
        }
        (void)SalvarXmlNFSe(r.xmlRetorno, true, chave, 0);
        return true;
    } catch (const EFiscException& e) {
        oMsg = e.Message();
        return false;
    }
}

// Cancels a stored note in a fixed order: check that it is authorised, find its key, send the
// request, confirm the event, and only then change the record. A missing key is not tested here
// because CancelarNota refuses an empty one, after loading the configuration.
bool TDmNFSe::CancelarRegistroNFSe(int aNfseMaster, const QString& aMotivo, QString& oMsg)
{
    QSqlQuery q = FDados.Executa(QStringLiteral("SELECT SITUACAO, NUMERO_NFSE, CODIGO_VERIFICACAO, SERIE_RPS, NUMERO_RPS, "
                                                "VALOR_SERVICOS, DATA_EMISSAO FROM NFSE_MASTER WHERE CODIGO = ?"),
                                 {aNfseMaster});
    if (!q.next()) {
        oMsg = QStringLiteral("Registro não encontrado.");
        return false;
    }
    if (texto(q.value(0)) != QLatin1String("2")) {
        oMsg = QStringLiteral("Só nota AUTORIZADA pode ser cancelada.");
        return false;
    }
    const QString chave = GarantirChaveNacional(aNfseMaster);
    if (!CancelarNota(texto(q.value(1)), texto(q.value(2)), texto(q.value(3)), q.value(4).toInt(),
                      q.value(5).toDouble(), q.value(6).toDateTime(), chave, aMotivo, oMsg))
        return false;
    // Registered: the event query confirms it before the record changes.
    const TRetornoNFSe ev = noAmbiente(QStringLiteral("Conferindo o cancelamento da NFS-e..."), [&] {
        return FiscNFSe().ConsultarEvento(chave, QStringLiteral("101101"), 1);
    });
    // The record stays at "2" although the request was accepted; a later synchronisation sets it
    // to "3" if the event is found.
    if (!ev.Ok()) {
        oMsg = QStringLiteral("O cancelamento foi enviado, mas a consulta do evento nao o confirmou: ") + ev.mensagem;
        return false;
    }
    FDados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET SITUACAO = '3', MOTIVO = ? WHERE CODIGO = ?"),
                   {(QStringLiteral("CANCELADA: ") + aMotivo.simplified()).left(800), aNfseMaster});
    FDados.Commit();
    oMsg = QStringLiteral("NFS-e cancelada.");
    return true;
}

// --- Deletion ---------------------------------------------------------------------------------

bool TDmNFSe::ExcluirRegistroNFSe(int aCodigo, QString& oMsg)
{
    oMsg.clear();
    // A pending record whose DPS went out without an answer may be a note of the national environment:
    // it is queried first (which tells "2" or, when the environment has no such DPS, "4").
    if (texto(FDados.Valor(QStringLiteral("SELECT SITUACAO FROM NFSE_MASTER WHERE CODIGO = ?"), {aCodigo})) ==
            QLatin1String("1") &&
        FDados.Valor(QStringLiteral("SELECT XML FROM NFSE_MASTER WHERE CODIGO = ?"), {aCodigo})
            .toString()
            .contains(QLatin1String("<infDPS"))) {
        oMsg = QStringLiteral("A DPS deste registro foi enviada e a resposta nao chegou: use F6 - Consultar antes de "
                              "excluir (a nota pode existir no ambiente nacional).");
        return false;
    }
    try {
        TransacaoDados t(FDados.Conexao());
        // The status is read again with the row locked, so no other transaction can change it
        // between this check and the deletes. An invalid value means the row does not exist.
        const QVariant s = FDados.Valor(QStringLiteral("SELECT SITUACAO FROM NFSE_MASTER WHERE CODIGO = ? WITH LOCK"),
                                        {aCodigo});
        if (!s.isValid()) {
            oMsg = QStringLiteral("Registro não encontrado.");
            return false;
        }
        const QString situacao = texto(s);
        if (situacao != QLatin1String("1") && situacao != QLatin1String("4")) {
            oMsg = QStringLiteral("Só registro PENDENTE ou com ERRO pode ser excluído. Nota autorizada se cancela; "
                                  "cancelada fica no histórico.");
            return false;
        }
        // The items go first because they refer to the master row; Confirma comes after both
        // deletes, so they take effect together.
        FDados.Executa(QStringLiteral("DELETE FROM NFSE_DETALHE WHERE FK_NFSE = ?"), {aCodigo});
        FDados.Executa(QStringLiteral("DELETE FROM NFSE_MASTER WHERE CODIGO = ?"), {aCodigo});
        t.Confirma();
        return true;
    } catch (const EFiscException& e) {
        oMsg = QStringLiteral("Erro ao excluir: ") + e.Message();
        return false;
    }
}

// --- DANFSE -----------------------------------------------------------------------------------

bool TDmNFSe::GerarPDF(int aNfseMaster, QString& oArquivo, QString& oMsg)
{
    // Tries the environment's own DANFSE first and draws one locally if that fails. oArquivo holds
    // a path only on success: it is emptied here and again on the failures that come after it is
    // set.
    oArquivo.clear();
    if (!ConfigurarEmpresa(oMsg)) return false;
    try {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT XML, NUMERO_RPS, SERIE_RPS, CHAVE_NACIONAL, SITUACAO FROM NFSE_MASTER WHERE CODIGO = ?"),
            {aNfseMaster});
        if (!q.next()) {
            oMsg = QStringLiteral("NFS-e nao encontrada.");
            return false;
        }
        QString xml = q.value(0).toString();
        const QString situacao = texto(q.value(4));
        QString chave = somenteLetrasDigitos(texto(q.value(3)));
        if (chave.size() != 50) chave = GarantirChaveNacional(aNfseMaster);
        // In production a record without a key is synchronised first, and key and XML are read
        // again. A failure is ignored at this point, because the stored XML or the query by RPS
        // further down may still give a page.
        if (chave.isEmpty() && !FHomologacao) {
            QString ignorada;
            if (HidratarNotaOficial(aNfseMaster, ignorada)) {
                chave = GarantirChaveNacional(aNfseMaster);
                xml = texto(FDados.Valor(QStringLiteral("SELECT XML FROM NFSE_MASTER WHERE CODIGO = ?"), {aNfseMaster}));
            }
        }
        const QString pasta = PastaPdf();
        QDir().mkpath(pasta);
        oArquivo = QDir(pasta).filePath(QStringLiteral("DANFSE_") + QString::number(aNfseMaster) + QStringLiteral(".pdf"));

        // The national environment's DANFSE first.
        if (!chave.isEmpty()) {
            const TRetornoNFSe d = noAmbiente(QStringLiteral("Baixando a DANFSE do ambiente nacional..."),
                                              [&] { return FiscNFSe().BaixarDANFSe(chave); });
            if (d.Ok()) {
                QSaveFile f(oArquivo);
                // Success needs the file opened, all bytes written and the commit done. If one of
                // them fails, the code falls through to the local page at the same path.
                if (f.open(QIODevice::WriteOnly) && f.write(d.pdf) == d.pdf.size() && f.commit()) return true;
            } else {
                TLog::Aviso(QStringLiteral("NFSe"), QStringLiteral("DANFSE do ambiente nacional"), d.mensagem);
            }
        }
        // Else our own page from the stored note.
        if (ExtrairChaveNacional(xml).isEmpty()) {
            QString numero, verif, erro;
            if (!ConsultarPorRps(q.value(1).toInt(), texto(q.value(2)), numero, verif, erro)) {
                oMsg = QStringLiteral("O XML gravado nao permitiu montar a DANFSE e a consulta na prefeitura falhou:") +
                       kCRLF + erro;
                oArquivo.clear();
                return false;
            }
            const TRetornoNFSe n = FiscNFSe().ConsultarNFSe(verif);
            if (!n.Ok()) {
                oMsg = QStringLiteral("A prefeitura nao devolveu a nota para reimpressao.");
                oArquivo.clear();
                return false;
            }
            xml = n.xmlRetorno;
            chave = verif;
        }
        // The key on the record is preferred; when it is blank, the one inside the XML is printed.
        if (!GerarPdfProprio(aNfseMaster, xml, chave.isEmpty() ? ExtrairChaveNacional(xml) : chave, situacao, oArquivo,
                             oMsg)) {
            oArquivo.clear();
            return false;
        }
        return true;
    } catch (const EFiscException& e) {
        oMsg = QStringLiteral("Falha ao gerar o PDF: ") + e.Message();
        oArquivo.clear();
        return false;
    }
}
