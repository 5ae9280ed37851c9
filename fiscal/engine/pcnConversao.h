#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <functional>

// Flag-returning converters of the shared enumerations. Readers compare codes without
// regard to letter case, let the last matching pair win, never raise, and give the
// first member of their list with ok false for a code that is not in it.
namespace pcnConversao {

// Generic lookups over a list of codes and a parallel list of members.
// StrToEnumerado: the last pair whose code equals `s` (case-insensitive, no trimming)
// gives the member and ok true; otherwise ok false and entry 0 of the member list.
int StrToEnumerado(bool& ok, const QString& s, const QStringList& codigos, const QList<int>& membros);
// The code of the last pair with the member; the empty text when the member is absent.
using FiscDFe::Conversao::EnumeradoToStr;
// The code at the member's ordinal; the empty text outside the list.
QString EnumeradoToStr2(int membro, const QStringList& codigos);

template <typename E>
requires std::is_enum_v<E> E StrToEnumerado(bool& ok, const QString& s, const QStringList& codigos,
                                            const QList<E>& membros)
{
    return E(StrToEnumerado(ok, s, codigos, FiscDFe::Conversao::MembrosComoInt(membros)));
}

QString TpImpToStr(TFiscTipoImpressao t);
TFiscTipoImpressao StrToTpImp(bool& ok, const QString& s);
QString TpEmisToStr(TFiscTipoEmissao t);
TFiscTipoEmissao StrToTpEmis(bool& ok, const QString& s);
QString TpAmbToStr(TFiscTipoAmbiente t);
TFiscTipoAmbiente StrToTpAmb(bool& ok, const QString& s);
QString procEmiToStr(TFiscProcessoEmissao t);
TFiscProcessoEmissao StrToprocEmi(bool& ok, const QString& s);
QString OrigToStr(TOrigemMercadoria t);
TOrigemMercadoria StrToOrig(bool& ok, const QString& s);
QString CSOSNIcmsToStr(TCSOSNIcms t);
TCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s);
// Only the first 25 members and cstPart20 are in this list; the others give the empty code.
QString CSTICMSToStr(TCSTIcms t);
TCSTIcms StrToCSTICMS(bool& ok, const QString& s);
QString CSTPISToStr(TCSTPis t);
TCSTPis StrToCSTPIS(bool& ok, const QString& s);
QString CSTCOFINSToStr(TCSTCofins t);
TCSTCofins StrToCSTCOFINS(bool& ok, const QString& s);
QString TpRodadoToStr(TTipoRodado t);
TTipoRodado StrToTpRodado(bool& ok, const QString& s);
QString TpCarroceriaToStr(TTipoCarroceria t);
TTipoCarroceria StrToTpCarroceria(bool& ok, const QString& s);
QString RegTribToStr(TRegTrib t);
TRegTrib StrToRegTrib(bool& ok, const QString& s);
QString RegTribISSQNToStr(TRegTribISSQN t);
TRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s);
QString indRatISSQNToStr(TindRatISSQN t);
TindRatISSQN StrToindRatISSQN(bool& ok, const QString& s);
QString indRegraToStr(TindRegra t);
TindRegra StrToindRegra(bool& ok, const QString& s);
QString CodigoMPToStr(TCodigoMP t);
TCodigoMP StrToCodigoMP(bool& ok, const QString& s);
QString UnidTranspToStr(TUnidTransp t);
TUnidTransp StrToUnidTransp(bool& ok, const QString& s);
QString UnidCargaToStr(TUnidCarga t);
TUnidCarga StrToUnidCarga(bool& ok, const QString& s);
QString indIEDestToStr(TindIEDest t);
TindIEDest StrToindIEDest(bool& ok, const QString& s);
QString indIncentivoToStr(TindIncentivo t);
TindIncentivo StrToindIncentivo(bool& ok, const QString& s);
QString TpPropToStr(TtpProp t);
TtpProp StrToTpProp(bool& ok, const QString& s);
QString UnidMedToStr(TUnidMed t);
TUnidMed StrToUnidMed(bool& ok, const QString& s);
TSituacaoDFe StrToSituacaoDFe(bool& ok, const QString& s);
QString TpModalToStr(TModal t);
TModal StrToTpModal(bool& ok, const QString& s);
QString TpNavegacaoToStr(TTipoNavegacao t);
TTipoNavegacao StrToTpNavegacao(bool& ok, const QString& s);
QString tpIntegraToStr(TtpIntegra t);
TtpIntegra StrTotpIntegra(bool& ok, const QString& s);
QString TIndicadorToStr(TIndicador t);
TIndicador StrToTIndicador(bool& ok, const QString& s);
QString TIndicadorExToStr(TIndicadorEx t);
TIndicadorEx StrToTIndicadorEx(bool& ok, const QString& s);
QString tpNFToStr(TTipoNFe t);
TTipoNFe StrToTpNF(bool& ok, const QString& s);

// Portuguese descriptions for printing; a member without one gives the empty text.
QString CSTICMSToDescricao(TCSTIcms t);
QString CodigoMPToDescricao(TCodigoMP t);
QString TpModalToDescricao(TModal t);
QString UnidMedToDescricao(TUnidMed t);
QString TpEventoToDescStr(TFiscTipoEvento t);

// The six-digit code of an event type.
QString TpEventoToStr(TFiscTipoEvento t);

// IBGE code of a state abbreviation (exact, case-sensitive); -1 when unknown.
int UFtoCUF(const QString& uf);
// State abbreviation of an IBGE code; empty when unknown.
QString CUFtoUF(int cuf);

// Schema of a distributed document ("resNFe_v1.01" -> schresNFe). Raises EFiscException
// "\"<name>\" não é um valor TSchemaDFe válido." when no member matches.
TSchemaDFe StrToSchemaDFe(const QString& s);

// Event-code registry: each document kind contributes the reader of its own event codes
// (codes repeat across kinds). Kinds are stored in upper case; the first registration of
// a kind is the one kept. Fill it once at start-up (before other threads read it) by
// calling the kinds' registration functions explicitly.
using TStrToTpEvento = std::function<TFiscTipoEvento(bool& ok, const QString& s)>;

struct TStrToTpEventoDFe
{
    TStrToTpEvento StrToTpEventoMethod;
    QString NomeDFe;
};

void RegisterStrToTpEventoDFe(const TStrToTpEvento& leitor, const QString& dfe);
// The event type of a code for a document kind (any letter case); a kind without a
// reader gives teNaoMapeado with ok false.
TFiscTipoEvento StrToTpEventoDFe(bool& ok, const QString& s, const QString& dfe);
// Empties the registry (program end, tests).
void LimparRegistroStrToTpEventoDFe();

} // namespace pcnConversao
