/*
 * Keeps the NF-e and NFC-e settings on top of the engine core's configuration, saves and restores
 * them in the INI section, and turns them into folders. TConfiguracoesNFe supplies the two NF-e
 * groups through its Create overrides, so that the core's tree holds them and Geral() and
 * Arquivos() can cast to them. LerIni fills the groups through their setters and GravarIni writes
 * them back under the same keys. Each Assign, GravarIni and LerIni runs the core's version first
 * and then handles the NF-e part. The folder methods read the stored paths at each call, so a
 * changed setting counts from the next call on.
 */
#include "fiscal/nfe/engine/ConfiguracoesNFe.h"

#include "common/cripto/FiscSegredo.h"
#include "common/base/IniFile.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"

#include <QDir>

#include <iterator>

namespace {

// Indexed by the ordinal of TFiscTipoEvento: position 0 is "NaoMapeado", 1 "CCe", 2
// "Cancelamento". The order must follow the enumeration exactly, since an entry added or dropped
// in the middle shifts the name of each later type. GetPathEvento uses these texts as folder
// names, so changing a spelling sends later files of that type to another folder.
const char* const kNomesEvento[] = {"NaoMapeado",
                                    "CCe",
                                    "Cancelamento",
                                    "ManifDestConfirmacao",
                                    "ManifDestCiencia",
                                    "ManifDestDesconhecimento",
                                    "ManifDestOperNaoRealizada",
                                    "Encerramento",
                                    "EPEC",
                                    "InclusaoCondutor",
                                    "MultiModal",
                                    "RegistroPassagem",
                                    "RegistroPassagemBRId",
                                    "EPECNFe",
                                    "RegistroCTe",
                                    "RegistroPassagemNFeCancelado",
                                    "RegistroPassagemNFeRFID",
                                    "CTeCancelado",
                                    "MDFeCancelado",
                                    "VistoriaSuframa",
                                    "PedProrrog1",
                                    "PedProrrog2",
                                    "CanPedProrrog1",
                                    "CanPedProrrog2",
                                    "EventoFiscoPP1",
                                    "EventoFiscoPP2",
                                    "EventoFiscoCPP1",
                                    "EventoFiscoCPP2",
                                    "RegistroPassagemNFe",
                                    "ConfInternalizacao",
                                    "CTeAutorizado",
                                    "MDFeAutorizado",
                                    "PrestDesacordo",
                                    "GTV",
                                    "MDFeAutorizado2",
                                    "NaoEmbarque",
                                    "MDFeCancelado2",
                                    "MDFeAutorizadoComCTe",
                                    "RegPasNfeProMDFe",
                                    "RegPasNfeProMDFeCte",
                                    "RegPasAutMDFeComCte",
                                    "CancelamentoMDFeAutComCTe",
                                    "AverbacaoExportacao",
                                    "AutCteComplementar",
                                    "CancCteComplementar",
                                    "CTeSubstituicao",
                                    "CTeAnulacao",
                                    "LiberacaoEPEC",
                                    "LiberacaoPrazoCanc",
                                    "AutorizadoRedespacho",
                                    "autorizadoRedespIntermed",
                                    "AutorizadoSubcontratacao",
                                    "autorizadoServMultimodal",
                                    "CancSubst",
                                    "AlteracaoPoltrona",
                                    "ComprEntrega",
                                    "CancComprEntrega",
                                    "InclusaoDFe",
                                    "AutorizadoSubstituicao",
                                    "AutorizadoAjuste",
                                    "LiberacaoPrazoCancelado",
                                    "PagamentoOperacao",
                                    "ExcessoBagagem",
                                    "EncerramentoFisco",
                                    "ComprEntregaNFe",
                                    "CancComprEntregaNFe",
                                    "AtorInteressadoNFe",
                                    "ComprEntregaCTe",
                                    "CancComprEntregaCTe",
                                    "ConfirmaServMDFe",
                                    "AlteracaoPagtoServMDFe",
                                    "CancPrestDesacordo",
                                    "InsucessoEntregaCTe",
                                    "CancInsucessoEntregaCTe",
                                    "InsucessoEntregaNFe",
                                    "CancInsucessoEntregaNFe",
                                    "ConcFinanceira",
                                    "CancConcFinanceira",
                                    "RegistroPassagemMDFe",
                                    "CancGenerico",
                                    "PagIntegLibCredPresAdq",
                                    "ImporALCZFM",
                                    "PerecPerdaRouboFurtoTranspContratFornec",
                                    "FornecNaoRealizPagAntec",
                                    "SolicApropCredPres",
                                    "DestItemConsPessoal",
                                    "PerecPerdaRouboFurtoTranspContratAqu",
                                    "AceiteDebitoApuracaoNotaCredito",
                                    "ImobilizacaoItem",
                                    "SolicApropCredCombustivel",
                                    "SolicApropCredBensServicos",
                                    "ManifPedTransfCredIBSSucessao",
                                    "ManifPedTransfCredCBSSucessao",
                                    "AtualizacaoDataPrevisaoEntrega",
                                    "VinculoPgto",
                                    "CancVinculoPgto"};

// Reads an enumeration stored as its ordinal. A number outside 0 to ultimo is refused and atual
// stays, so a hand-edited file can't produce a value beyond the enumeration. With ultimo at
// ordinal 1, a stored 1 is taken, while 2 or -1 leaves atual. This needs enumerators numbered from
// 0 without gaps, and a caller's ultimo has to move when its enumeration grows at the end.
template <typename E>
E lerOrdinal(const TIniFile& ini, const QString& secao, const QString& chave, E atual, E ultimo)
{
    // The current value is the default, so a missing key also ends in atual.
    const int v = ini.ReadInteger(secao, chave, int(atual));
    return v >= 0 && v <= int(ultimo) ? E(v) : atual;
}

} // namespace

// ---------------------------------------------------------------- TGeralConfNFe

TGeralConfNFe::TGeralConfNFe(TConfiguracoes* AOwner) : TGeralConf(AOwner) {}

// Sets the enumeration and its numeric code together, as ModeloDFCodigo() only returns the stored
// number. Any value other than moNFCe gives 55.
void TGeralConfNFe::SetModeloDF(TpcnModeloDF v)
{
    FModeloDF = v;
    FModeloDFCodigo = v == TpcnModeloDF::moNFCe ? 65 : 55;
}

// Normalises the identifier to a zero-padded number: " 1 " becomes "000001", while "abc" and "-5"
// both become "000000".
void TGeralConfNFe::SetIdCSC(const QString& v)
{
    // An unchanged value leaves at once. This also lets an identifier that was never set stay
    // empty when LerIni passes the current value back for a missing key; without it the empty text
    // would turn into "000000".
    if (v == FIdCSC) return;
    bool ok = false;
    const qlonglong n = v.trimmed().toLongLong(&ok);
    // 6 is the least width and 10 the number base; zeros fill on the left.
    FIdCSC = QStringLiteral("%1").arg(ok && n >= 0 ? n : 0, 6, 10, QLatin1Char('0'));
}

// Deciphers anew at each call and keeps no clear copy in the object. With no code stored it
// returns an empty text without calling the cipher.
QString TGeralConfNFe::CSC() const
{
    if (FCSCCifrado.isEmpty()) return {};
    QByteArray claro;
    FiscSegredo::DecifrarComChave(FCSCCifrado, FChaveCSC, claro);
    return QString::fromUtf8(claro);
}

void TGeralConfNFe::SetCSC(const QString& v)
{
    // Trimming comes before the comparison, so a code that differs only in surrounding blanks
    // counts as the same.
    const QString novo = v.trimmed();
    // The comparison has to be made on the clear text, because the stored bytes depend on the key
    // drawn for them. An equal code keeps its present key and cipher text.
    if (novo == CSC()) return;
    // A fresh key for every new value: nothing of the old one stays usable.
    FChaveCSC = FiscSegredo::Aleatorio(32);
    // An empty code is stored as no bytes at all rather than as an enciphered empty text; TemCSC()
    // and CSC() both rely on that to tell that there is none.
    FCSCCifrado = novo.isEmpty() ? QByteArray() : FiscSegredo::CifrarComChave(novo.toUtf8(), FChaveCSC);
}

// Copies the core's settings from any source, and the NF-e ones only when the source really is a
// TGeralConfNFe. Given a plain TGeralConf, the NF-e settings here keep their values. A new setting
// must be added here as well as in GravarIni and LerIni, or copies will lack it.
void TGeralConfNFe::Assign(const TGeralConf& src)
{
    TGeralConf::Assign(src);
    const auto* n = dynamic_cast<const TGeralConfNFe*>(&src);
    if (!n) return;
    SetModeloDF(n->ModeloDF());
    SetVersaoDF(n->VersaoDF());
    SetAtualizarXMLCancelado(n->AtualizarXMLCancelado());
    // Copied directly because the setter would turn an empty identifier into "000000" when this
    // object already holds another one.
    FIdCSC = n->FIdCSC;
    // Goes through the clear text so that this object enciphers the code under a key of its own;
    // the source's key and cipher text are not shared.
    SetCSC(n->CSC());
    SetVersaoQRCode(n->VersaoQRCode());
    SetCamposFatObrigatorios(n->CamposFatObrigatorios());
    SetForcarGerarTagRejeicao938(n->ForcarGerarTagRejeicao938());
    SetForcarGerarTagRejeicao906(n->ForcarGerarTagRejeicao906());
    SetUFsEntregaDomicilioProibida(n->UFsEntregaDomicilioProibida());
}

// ---------------------------------------------------------------- TArquivosConfNFe

TArquivosConfNFe::TArquivosConfNFe(TConfiguracoes* AOwner) : TArquivosConf(AOwner) {}

// Same scheme as the general group: the core's part is always copied, the NF-e part only from a
// TArquivosConfNFe.
void TArquivosConfNFe::Assign(const TArquivosConf& src)
{
    TArquivosConf::Assign(src);
    const auto* n = dynamic_cast<const TArquivosConfNFe*>(&src);
    if (!n) return;
    SetEmissaoPathNFe(n->EmissaoPathNFe());
    SetSalvarEvento(n->SalvarEvento());
    SetSalvarApenasNFeProcessadas(n->SalvarApenasNFeProcessadas());
    SetNormatizarMunicipios(n->NormatizarMunicipios());
    SetPathNFe(n->PathNFe());
    SetPathInu(n->PathInu());
    SetPathEvento(n->PathEvento());
    SetPathArquivoMunicipios(n->PathArquivoMunicipios());
    SetPacotesSchemas(n->PacotesSchemas());
}

// Picks the package with the latest start date that isn't after the issue date. With
// "A=2024-01-01;B=2025-06-01", a document of 2025-03-10 gets A, one of 2025-06-01 gets B, and one
// without a valid date gets B too. The entries may stand in any order.
QString TArquivosConfNFe::PathSchemasPara(const QDateTime& emissao) const
{
    const QString base = PathSchemas();
    QString escolhida;
    QDate inicioEscolhido;
    for (const QString& item : FPacotesSchemas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The last equals sign separates the date, so a folder name may itself contain one. An
        // entry without the sign, or with nothing before it, is skipped.
        const qsizetype igual = item.lastIndexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        const QString pasta = item.left(igual).trimmed();
        const QDate inicio = QDate::fromString(item.mid(igual + 1).trimmed(), Qt::ISODate);
        // An entry with a blank folder or an unreadable date is passed over silently, and the
        // others still count.
        if (pasta.isEmpty() || !inicio.isValid()) continue;
        // The start date itself is already in force. An invalid issue date skips this test, which
        // leaves the newest package as the winner.
        if (emissao.isValid() && inicio > emissao.date()) continue;
        // Only an older start loses to the one already chosen, so of two entries with the same
        // date the later in the list wins.
        if (!escolhida.isEmpty() && inicio < inicioEscolhido) continue;
        escolhida = pasta;
        inicioEscolhido = inicio;
    }
    // Reached with no usable entry, and also when each listed package starts after the issue date.
    if (escolhida.isEmpty()) return base;
    // The two parts are joined with nothing between them, so base must end in a slash.
    const QString pasta = QDir::isAbsolutePath(escolhida) ? escolhida : base + escolhida;
    QString limpa = QDir::cleanPath(pasta);
    // cleanPath drops a trailing slash, so it is put back here; a root folder keeps its own and
    // must not get a second.
    if (!limpa.endsWith(QLatin1Char('/'))) limpa += QLatin1Char('/');
    return limpa;
}

QString TArquivosConfNFe::NomeTipoEvento(TFiscTipoEvento t)
{
    // The unsigned cast turns a negative ordinal into a huge number, so the single comparison
    // below covers both ends. A type beyond the table gives an empty name.
    const auto i = std::size_t(t);
    return i < std::size(kNomesEvento) ? QString::fromLatin1(kNomesEvento[i]) : QString();
}

QString TArquivosConfNFe::GetPathNFe(const QDateTime& Data, const QString& CNPJ, const QString& IE, int Modelo)
{
    QString modelo;
    switch (Modelo) {
    case 55:
        modelo = QStringLiteral("NFe");
        break;
    case 65:
        modelo = QStringLiteral("NFCe");
        break;
    case 0:
        // Without an owning engine there is no model to ask for, hence the fixed name.
        modelo = fpConfiguracoes->Owner() ? fpConfiguracoes->Owner()->GetNomeModeloDFe() : QStringLiteral("NFe");
        break;
    default:
        break;
    }
    // The model name is passed twice, as the folder's literal and as the model, whereas GetPathInu
    // passes "Inu" and the model separately.
    return GetPath(FPathNFe, modelo, CNPJ, IE, Data, modelo);
}

QString TArquivosConfNFe::GetPathInu(const QString& CNPJ, const QString& IE, const QString& AModelo)
{
    // The invalid date stands for today, so a voiding's folder can't be asked for another day.
    return GetPath(FPathInu, QStringLiteral("Inu"), CNPJ, IE, QDateTime(), AModelo);
}

QString TArquivosConfNFe::GetPathEvento(TFiscTipoEvento tipoEvento, const QString& CNPJ, const QString& IE,
                                        const QDateTime& Data)
{
    // The event folder carries no model name, so events of both document models share it.
    QString dir = GetPath(FPathEvento, QStringLiteral("Evento"), CNPJ, IE, Data, QString());
    // The type's folder is added after GetPath has done its work, so it has to be created here.
    // For a type without a name only the slash is added.
    if (AdicionarLiteral()) {
        if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
        dir += NomeTipoEvento(tipoEvento);
        // mkpath also succeeds when the folder exists already, so the exception means that it
        // really couldn't be made.
        if (!QDir().mkpath(dir)) throw EFiscDFeException(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    }
    return dir;
}

// ---------------------------------------------------------------- TConfiguracoesNFe

TConfiguracoesNFe::TConfiguracoesNFe(TFiscDFe* AOwner) : TConfiguracoes(AOwner, QStringLiteral("NFe"))
{
    WebServices().SetResourceName(QStringLiteral("FiscNFeServicos"));
}

// Geral() casts without a check, so this must return a TGeralConfNFe or a class derived from it.
// The same bond holds between CreateArquivosConf and Arquivos().
std::unique_ptr<TGeralConf> TConfiguracoesNFe::CreateGeralConf()
{
    return std::make_unique<TGeralConfNFe>(this);
}

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CreateArquivosConf()
{
    return std::make_unique<TArquivosConfNFe>(this);
}

// Writes the keys that LerIni reads; a key renamed on one side only is silently lost at the next
// load. Enumerations are stored as ordinals, so reordering their values would change the meaning
// of files already saved.
void TConfiguracoesNFe::GravarIni(TIniFile& ini) const
{
    TConfiguracoes::GravarIni(ini);
    const QString s = SessaoIni();
    const TGeralConfNFe& g = Geral();
    const TArquivosConfNFe& a = Arquivos();
    ini.WriteString(s, QStringLiteral("IdCSC"), g.IdCSC());
    FiscIniSegredo::Gravar(ini, s, QStringLiteral("CSC"), g.CSC().toUtf8(), ChaveCryptINI());
    ini.WriteInteger(s, QStringLiteral("ModeloDF"), int(g.ModeloDF()));
    ini.WriteInteger(s, QStringLiteral("VersaoDF"), int(g.VersaoDF()));
    ini.WriteBool(s, QStringLiteral("AtualizarXMLCancelado"), g.AtualizarXMLCancelado());
    ini.WriteInteger(s, QStringLiteral("VersaoQRCode"), int(g.VersaoQRCode()));
    ini.WriteBool(s, QStringLiteral("CamposFatObrigatorios"), g.CamposFatObrigatorios());
    // This key's name differs from the setting it holds, which is ForcarGerarTagRejeicao938;
    // LerIni reads it by the same name.
    ini.WriteInteger(s, QStringLiteral("TagNT2018005"), int(g.ForcarGerarTagRejeicao938()));
    ini.WriteInteger(s, QStringLiteral("ForcarGerarTagRejeicao906"), int(g.ForcarGerarTagRejeicao906()));
    ini.WriteString(s, QStringLiteral("UFsEntregaDomicilioProibida"),
                    g.UFsEntregaDomicilioProibida().join(QLatin1Char(',')));
    ini.WriteBool(s, QStringLiteral("SalvarEvento"), a.SalvarEvento());
    ini.WriteBool(s, QStringLiteral("SalvarApenasNFeProcessadas"), a.SalvarApenasNFeProcessadas());
    ini.WriteBool(s, QStringLiteral("EmissaoPathNFe"), a.EmissaoPathNFe());
    ini.WriteBool(s, QStringLiteral("NormatizarMunicipios"), a.NormatizarMunicipios());
    ini.WriteString(s, QStringLiteral("PathNFe"), a.PathNFe());
    ini.WriteString(s, QStringLiteral("PathInu"), a.PathInu());
    ini.WriteString(s, QStringLiteral("PathEvento"), a.PathEvento());
    ini.WriteString(s, QStringLiteral("PathArquivoMunicipios"), a.PathArquivoMunicipios());
    ini.WriteString(s, QStringLiteral("PacotesSchemas"), a.PacotesSchemas());
}

// Each read takes the present value as its default, so a key missing from the file leaves that
// setting as it was. Loading therefore merges into the current configuration instead of resetting
// it first.
void TConfiguracoesNFe::LerIni(const TIniFile& ini, bool ValidarAmbiente)
{
    TConfiguracoes::LerIni(ini, ValidarAmbiente);
    const QString s = SessaoIni();
    TGeralConfNFe& g = Geral();
    TArquivosConfNFe& a = Arquivos();
    g.SetIdCSC(ini.ReadString(s, QStringLiteral("IdCSC"), g.IdCSC()));
    QByteArray csc;
    // The code is replaced only when Ler reports success; otherwise the one already held stays.
    if (FiscIniSegredo::Ler(ini, s, QStringLiteral("CSC"), ChaveCryptINI(), csc)) g.SetCSC(QString::fromUtf8(csc));
    // Going through the setter keeps ModeloDFCodigo() in step with the loaded model.
    g.SetModeloDF(lerOrdinal(ini, s, QStringLiteral("ModeloDF"), g.ModeloDF(), TpcnModeloDF::moNFCe));
    g.SetVersaoDF(lerOrdinal(ini, s, QStringLiteral("VersaoDF"), g.VersaoDF(), TpcnVersaoDF::ve400));
    g.SetAtualizarXMLCancelado(ini.ReadBool(s, QStringLiteral("AtualizarXMLCancelado"), g.AtualizarXMLCancelado()));
    g.SetVersaoQRCode(lerOrdinal(ini, s, QStringLiteral("VersaoQRCode"), g.VersaoQRCode(), TpcnVersaoQrCode::veqr300));
    g.SetCamposFatObrigatorios(ini.ReadBool(s, QStringLiteral("CamposFatObrigatorios"), g.CamposFatObrigatorios()));
    g.SetForcarGerarTagRejeicao938(lerOrdinal(ini, s, QStringLiteral("TagNT2018005"), g.ForcarGerarTagRejeicao938(),
                                              TForcarGeracaoTag::fgtSempre));
    g.SetForcarGerarTagRejeicao906(lerOrdinal(ini, s, QStringLiteral("ForcarGerarTagRejeicao906"),
                                              g.ForcarGerarTagRejeicao906(), TForcarGeracaoTag::fgtSempre));
    {
        QStringList ufs;
        // The default is the current list joined the way GravarIni writes it, so a missing key
        // gives the same list back after the split.
        const QString lidas = ini.ReadString(s, QStringLiteral("UFsEntregaDomicilioProibida"),
                                             g.UFsEntregaDomicilioProibida().join(QLatin1Char(',')));
        // Splitting drops empty parts but not blank ones, so each part is trimmed and tested
        // again: "SP, RJ, ," gives SP and RJ. The trimming matters because the abbreviations are
        // compared exactly.
        for (const QString& uf : lidas.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!uf.trimmed().isEmpty()) ufs << uf.trimmed();
        g.SetUFsEntregaDomicilioProibida(ufs);
    }
    a.SetSalvarEvento(ini.ReadBool(s, QStringLiteral("SalvarEvento"), a.SalvarEvento()));
    a.SetSalvarApenasNFeProcessadas(
        ini.ReadBool(s, QStringLiteral("SalvarApenasNFeProcessadas"), a.SalvarApenasNFeProcessadas()));
    a.SetEmissaoPathNFe(ini.ReadBool(s, QStringLiteral("EmissaoPathNFe"), a.EmissaoPathNFe()));
    a.SetNormatizarMunicipios(ini.ReadBool(s, QStringLiteral("NormatizarMunicipios"), a.NormatizarMunicipios()));
    a.SetPathNFe(ini.ReadString(s, QStringLiteral("PathNFe"), a.PathNFe()));
    a.SetPathInu(ini.ReadString(s, QStringLiteral("PathInu"), a.PathInu()));
    a.SetPathEvento(ini.ReadString(s, QStringLiteral("PathEvento"), a.PathEvento()));
    a.SetPathArquivoMunicipios(ini.ReadString(s, QStringLiteral("PathArquivoMunicipios"), a.PathArquivoMunicipios()));
    // Stored as plain text; PathSchemasPara parses it when asked, so a malformed entry raises
    // nothing at load time.
    a.SetPacotesSchemas(ini.ReadString(s, QStringLiteral("PacotesSchemas"), a.PacotesSchemas()));
}
