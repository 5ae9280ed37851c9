/*
 * Turns enumeration members into the code texts of the fiscal layouts and back. Apart from two
 * lookups over lists supplied by the caller and two switches, each converter forwards in one line
 * to a template of the tables header: codigo writes, tentar reads and reports by flag, estrito
 * reads or throws through valorInvalido, which is defined here. The table a converter passes
 * therefore decides its result. No state is kept between calls, so they need no order.
 */
#include "fiscal/engine/FiscConversao.h"

#include "fiscal/engine/FiscConversaoTabelas.h"
#include "fiscal/engine/FiscDFeException.h"

// The places can't be computed from the ordinal: there is no tcDe9, so tcDe10 has ordinal 14 and
// counting from tcDe1 (ordinal 6) would give 14 - 6 + 1 = 9 instead of 10.
int CasasDecimais(TFiscTipoCampo tipo)
{
    switch (tipo) {
    case TFiscTipoCampo::tcDe1:
        return 1;
    case TFiscTipoCampo::tcDe2:
        return 2;
    case TFiscTipoCampo::tcDe3:
        return 3;
    case TFiscTipoCampo::tcDe4:
        return 4;
    case TFiscTipoCampo::tcDe5:
        return 5;
    case TFiscTipoCampo::tcDe6:
        return 6;
    case TFiscTipoCampo::tcDe7:
        return 7;
    case TFiscTipoCampo::tcDe8:
        return 8;
    case TFiscTipoCampo::tcDe10:
        return 10;
    // A negative result keeps a non-decimal type apart from a number with zero decimal places.
    default:
        return -1;
    }
}

// This has to throw on every path: it is declared [[noreturn]], and estrito relies on that to
// never hand back a member for an unknown code. Defined outside the templates, it also spares the
// tables header the include of the exception.
void FiscDFe::Tabelas::valorInvalido(const char* tipo, const QString& s)
{
    // The rejected text is appended as received, so StrToTpImp("7") reports "Valor string inválido
    // para TFiscTipoImpressao: 7".
    throw EFiscException(QStringLiteral("Valor string inválido para ") + QLatin1String(tipo) + QStringLiteral(": ") +
                         s);
}

namespace FiscDFe::Conversao {

using namespace FiscDFe::Tabelas;

int StrToEnumerado(bool& ok, const QString& s, const QStringList& codigos, const QList<int>& membros)
{
    ok = false;
    // Lists of unequal length are cut to the shorter one, which keeps both at() calls in range.
    // With 3 codes and 2 members the third code is never found.
    const qsizetype n = std::min(codigos.size(), membros.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (QString::compare(s, codigos.at(i), Qt::CaseInsensitive) == 0) {
            ok = true;
            return membros.at(i);
        }
    }
    // A miss returns the same value as a hit on entry 0, so only ok tells them apart. An empty
    // member list has no entry to fall back on and gives -1.
    return membros.isEmpty() ? -1 : membros.first();
}

QString EnumeradoToStr(int membro, const QStringList& codigos, const QList<int>& membros)
{
    QString r;
    const qsizetype n = std::min(codigos.size(), membros.size());
    // There is no early exit, so a later pair overwrites an earlier one: with codes "1", "01" and
    // members 5, 5, writing 5 gives "01", although reading accepts both texts.
    for (qsizetype i = 0; i < n; ++i)
        if (membros.at(i) == membro) r = codigos.at(i);
    return r;
}

QString TpImpToStr(TFiscTipoImpressao t)
{
    return codigo(kTpImp, t);
}
bool TryStrToTpImp(const QString& s, TFiscTipoImpressao& t)
{
    // On an unknown code t keeps the value it had before the call, so a caller can preset a
    // default and look at the flag afterwards.
    return tentar(kTpImp, s, t);
}
TFiscTipoImpressao StrToTpImp(const QString& s)
{
    // The last argument is only the text for the exception message; nothing ties it to the
    // enumeration, so renaming the type means changing it by hand. "4" gives tiNFCe here, "7"
    // throws.
    return estrito(kTpImp, s, "TFiscTipoImpressao");
}

// Codes start at "1" and ordinals at 0, so "9" gives teOffLine, whose ordinal is 8.
bool TryStrToTpEmis(const QString& s, TFiscTipoEmissao& t)
{
    return tentar(kTpEmis, s, t);
}
TFiscTipoEmissao StrToTpEmis(const QString& s)
{
    return estrito(kTpEmis, s, "TFiscTipoEmissao");
}

QString TipoAmbienteToStr(TFiscTipoAmbiente t)
{
    // taProducao has ordinal 0 but code "1", so printing the ordinal in place of this lookup would
    // write a wrong environment.
    return codigo(kTpAmb, t);
}
bool TryStrToTipoAmbiente(const QString& s, TFiscTipoAmbiente& t)
{
    return tentar(kTpAmb, s, t);
}
TFiscTipoAmbiente StrToTipoAmbiente(const QString& s)
{
    return estrito(kTpAmb, s, "TFiscTipoAmbiente");
}

QString procEmiToStr(TFiscProcessoEmissao t)
{
    return codigo(kProcEmi, t);
}
bool TryStrToprocEmi(const QString& s, TFiscProcessoEmissao& t)
{
    return tentar(kProcEmi, s, t);
}
TFiscProcessoEmissao StrToprocEmi(const QString& s)
{
    return estrito(kProcEmi, s, "TFiscProcessoEmissao");
}

QString TpEventoToStr(TFiscTipoEvento t)
{
    // Different events can share a code, so the text doesn't identify the member again:
    // teEncerramento and teCancSubst both give "110112".
    return codigo(kTpEvento, t);
}

QString TpModalToStr(TModal t)
{
    return codigo(kModal, t);
}
bool TryStrToTpModal(const QString& s, TModal& t)
{
    return tentar(kModal, s, t);
}
TModal StrToTpModal(const QString& s)
{
    return estrito(kModal, s, "TModal");
}

QString TIndicadorToStr(TIndicador t)
{
    // The codes run against the ordinals: tiSim (0) is written "1" and tiNao (1) is written "0".
    return codigo(kIndicador, t);
}
bool TryStrToTIndicador(const QString& s, TIndicador& t)
{
    return tentar(kIndicador, s, t);
}
TIndicador StrToTIndicador(const QString& s)
{
    return estrito(kIndicador, s, "TIndicador");
}

QString TIndicadorExToStr(TIndicadorEx t)
{
    return codigo(kIndicadorEx, t);
}
bool TryStrToTIndicadorEx(const QString& s, TIndicadorEx& t)
{
    return tentar(kIndicadorEx, s, t);
}
TIndicadorEx StrToTIndicadorEx(const QString& s)
{
    return estrito(kIndicadorEx, s, "TIndicadorEx");
}

QString tpNFToStr(TTipoNFe t)
{
    return codigo(kTpNF, t);
}

QString OrigToStr(TOrigemMercadoria t)
{
    return codigo(kOrig, t);
}

QString CSOSNIcmsToStr(TCSOSNIcms t)
{
    // The full code of the member, unlike CSOSNToStrTagPos, which groups members: csosn103 is
    // "103" here and "102" there.
    return codigo(kCSOSN, t);
}

QString CSTPISToStr(TCSTPis t)
{
    return codigo(kCSTPisCofins, t);
}

QString CSTCOFINSToStr(TCSTCofins t)
{
    // Has its own table because the templates tie a table to its enumeration; the codes in it are
    // those of the PIS table.
    return codigo(kCSTCofins, t);
}

QString TpRodadoToStr(TTipoRodado t)
{
    return codigo(kTpRodado, t);
}
bool TryStrToTpRodado(const QString& s, TTipoRodado& t)
{
    return tentar(kTpRodado, s, t);
}
TTipoRodado StrToTpRodado(const QString& s)
{
    return estrito(kTpRodado, s, "TTipoRodado");
}

QString TpCarroceriaToStr(TTipoCarroceria t)
{
    return codigo(kTpCarroceria, t);
}
bool TryStrToTpCarroceria(const QString& s, TTipoCarroceria& t)
{
    return tentar(kTpCarroceria, s, t);
}
TTipoCarroceria StrToTpCarroceria(const QString& s)
{
    return estrito(kTpCarroceria, s, "TTipoCarroceria");
}

QString tpIntegraToStr(TtpIntegra t)
{
    return codigo(kTpIntegra, t);
}

QString UnidTranspToStr(TUnidTransp t)
{
    return codigo(kUnidTransp, t);
}
bool TryStrToUnidTransp(const QString& s, TUnidTransp& t)
{
    return tentar(kUnidTransp, s, t);
}
TUnidTransp StrToUnidTransp(const QString& s)
{
    return estrito(kUnidTransp, s, "TUnidTransp");
}

QString UnidCargaToStr(TUnidCarga t)
{
    return codigo(kUnidCarga, t);
}
bool TryStrToUnidCarga(const QString& s, TUnidCarga& t)
{
    return tentar(kUnidCarga, s, t);
}
TUnidCarga StrToUnidCarga(const QString& s)
{
    return estrito(kUnidCarga, s, "TUnidCarga");
}

QString TpPropToStr(TtpProp t)
{
    return codigo(kTpProp, t);
}
bool TryStrToTpProp(const QString& s, TtpProp& t)
{
    return tentar(kTpProp, s, t);
}
TtpProp StrToTpProp(const QString& s)
{
    return estrito(kTpProp, s, "TtpProp");
}

QString UnidMedToStr(TUnidMed t)
{
    return codigo(kUnidMed, t);
}
bool TryStrToUnidMed(const QString& s, TUnidMed& t)
{
    return tentar(kUnidMed, s, t);
}
TUnidMed StrToUnidMed(const QString& s)
{
    return estrito(kUnidMed, s, "TUnidMed");
}

QString TpNavegacaoToStr(TTipoNavegacao t)
{
    return codigo(kTpNavegacao, t);
}
bool TryStrToTpNavegacao(const QString& s, TTipoNavegacao& t)
{
    return tentar(kTpNavegacao, s, t);
}
TTipoNavegacao StrToTpNavegacao(const QString& s)
{
    return estrito(kTpNavegacao, s, "TTipoNavegacao");
}

QString indIEDestToStr(TindIEDest t)
{
    return codigo(kIndIEDest, t);
}
bool TryStrToindIEDest(const QString& s, TindIEDest& t)
{
    return tentar(kIndIEDest, s, t);
}
TindIEDest StrToindIEDest(const QString& s)
{
    // "9" gives inNaoContribuinte although its ordinal is 2; "3" is in no entry and throws.
    return estrito(kIndIEDest, s, "TindIEDest");
}

QString RegTribISSQNToStr(TRegTribISSQN t)
{
    return codigo(kRegTribISSQN, t);
}

QString indIncentivoToStr(TindIncentivo t)
{
    return codigo(kIndIncentivo, t);
}

QString tpEnteGovToStr(TtpEnteGov t)
{
    return codigo(kTpEnteGov, t);
}
bool TryStrTotpEnteGov(const QString& s, TtpEnteGov& t)
{
    return tentar(kTpEnteGov, s, t);
}
TtpEnteGov StrTotpEnteGov(const QString& s)
{
    return estrito(kTpEnteGov, s, "TtpEnteGov");
}

QString tpOperGovToStr(TtpOperGov t)
{
    return codigo(kTpOperGov, t);
}
bool TryStrTotpOperGov(const QString& s, TtpOperGov& t)
{
    return tentar(kTpOperGov, s, t);
}
TtpOperGov StrTotpOperGov(const QString& s)
{
    return estrito(kTpOperGov, s, "TtpOperGov");
}

QString CSTIBSCBSToStr(TCSTIBSCBS t)
{
    return codigo(kCSTIBSCBS, t);
}
bool TryStrToCSTIBSCBS(const QString& s, TCSTIBSCBS& t)
{
    return tentar(kCSTIBSCBS, s, t);
}
TCSTIBSCBS StrToCSTIBSCBS(const QString& s)
{
    return estrito(kCSTIBSCBS, s, "TCSTIBSCBS");
}

QString cCredPresToStr(TcCredPres t)
{
    return codigo(kCCredPres, t);
}
bool TryStrTocCredPres(const QString& s, TcCredPres& t)
{
    return tentar(kCCredPres, s, t);
}
TcCredPres StrTocCredPres(const QString& s)
{
    return estrito(kCCredPres, s, "TcCredPres");
}

QString indAceitacaoToStr(TIndAceitacao t)
{
    return codigo(kIndAceitacao, t);
}
bool TryStrToIndAceitacao(const QString& s, TIndAceitacao& t)
{
    return tentar(kIndAceitacao, s, t);
}
TIndAceitacao StrToIndAceitacao(const QString& s)
{
    return estrito(kIndAceitacao, s, "TIndAceitacao");
}

QString tpALCZFMCBSToStr(TtpALCZFMCBS t)
{
    return codigo(kTpALCZFMCBS, t);
}
bool TryStrTotpALCZFMCBS(const QString& s, TtpALCZFMCBS& t)
{
    return tentar(kTpALCZFMCBS, s, t);
}
TtpALCZFMCBS StrTotpALCZFMCBS(const QString& s)
{
    return estrito(kTpALCZFMCBS, s, "TtpALCZFMCBS");
}

QString CSTICMSToStr(TCSTIcms t)
{
    // Several members share a code in the writing table, so it must not serve for reading: cst90,
    // cstICMSOutraUF and cstPart90 all come out as "90".
    return codigo(kCSTIcmsEscrita, t);
}
bool TryStrToCSTICMS(const QString& s, TCSTIcms& t)
{
    // The reading table gives each member a code of its own, with suffixes such as "90part" where
    // the plain code is already taken by another member.
    return tentar(kCSTIcmsLeitura, s, t);
}
TCSTIcms StrToCSTICMS(const QString& s)
{
    return estrito(kCSTIcmsLeitura, s, "TCSTIcms");
}

// Folds the members into five group suffixes and an empty result. The suffix is a group name and
// not the item's own code, which still has to be written with CSOSNIcmsToStr.
QString CSOSNToStrTagPos(TCSOSNIcms t)
{
    switch (t) {
    case TCSOSNIcms::csosn101:
        return QStringLiteral("101");
    // Four codes share one group: csosn400 yields "102", so its group is "ICMSSN102".
    case TCSOSNIcms::csosn102:
    case TCSOSNIcms::csosn103:
    case TCSOSNIcms::csosn300:
    case TCSOSNIcms::csosn400:
        return QStringLiteral("102");
    case TCSOSNIcms::csosn201:
        return QStringLiteral("201");
    case TCSOSNIcms::csosn202:
    case TCSOSNIcms::csosn203:
        return QStringLiteral("202");
    case TCSOSNIcms::csosn500:
        return QStringLiteral("500");
    case TCSOSNIcms::csosn900:
        return QStringLiteral("900");
    // Leaves the switch for the empty return, as a value outside the named members does. There is
    // no default label, so compilers that check enum switches can report a member added without a
    // group.
    case TCSOSNIcms::csosnVazio:
        break;
    }
    return QString();
}

} // namespace FiscDFe::Conversao
