/*
 * Converts between the enumerated types of the documents and the codes, names and descriptions
 * used in their XML. Most pairs go through a Lista, two parallel lists of codes and members, built
 * once from a table or from explicit pairs and searched by StrToEnumerado or EnumeradoToStr.
 * Readers report through ok whether the text was known and still return a member when it was not,
 * so callers have to test ok. Event types are read differently: each document kind registers its
 * own reader, and StrToTpEventoDFe finds it by name in a registry guarded by a mutex.
 */
#include "fiscal/engine/pcnConversao.h"

#include "fiscal/engine/FiscConversaoTabelas.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscTimeZone.h"

#include <mutex>
#include <vector>

namespace pcnConversao {

using namespace FiscDFe::Tabelas;

namespace {

// The code/member lists of a type whose list is its code table, in member order.
struct Lista
{
    // Both lists are parallel: the code at a position belongs to the member at the same position.
    QStringList codigos;
    QList<int> membros;
};

// The position in the table becomes the member's value, so a table used here has to follow the
// order of its enum from 0 with no gaps. An entry inserted in only one of them shifts every later
// code.
template <typename E, std::size_t N>
Lista daTabela(const Tabela<E, N>& t)
{
    Lista l;
    for (std::size_t i = 0; i < N; ++i) {
        l.codigos.append(QString::fromLatin1(t[i]));
        l.membros.append(int(i));
    }
    return l;
}

// For types whose codes do not follow the member order or where one member has several codes. The
// literals are decoded as UTF-8 because the descriptions built with it have accents.
template <typename E>
Lista pares(std::initializer_list<std::pair<E, const char*>> p)
{
    Lista l;
    for (const auto& [membro, codigo] : p) {
        l.membros.append(int(membro));
        l.codigos.append(QString::fromUtf8(codigo));
    }
    return l;
}

// The cast is valid because the lists passed in are never empty: an unknown text gives the first
// member, not -1.
template <typename E>
E ler(bool& ok, const QString& s, const Lista& l)
{
    return E(StrToEnumerado(ok, s, l.codigos, l.membros));
}

template <typename E>
QString escrever(E e, const Lista& l)
{
    return EnumeradoToStr(int(e), l.codigos, l.membros);
}

} // namespace

// Compares without regard to case and goes through the whole list, so with a repeated code the
// last pair wins. An unknown text sets ok to false and returns the first member, or -1 for an
// empty list. Since -1 marks not found, no member may have that value.
int StrToEnumerado(bool& ok, const QString& s, const QStringList& codigos, const QList<int>& membros)
{
    int r = -1;
    // Lists of different lengths are read only as far as the shorter one.
    const qsizetype n = std::min(codigos.size(), membros.size());
    for (qsizetype i = 0; i < n; ++i)
        if (QString::compare(s, codigos.at(i), Qt::CaseInsensitive) == 0) r = membros.at(i);
    ok = r != -1;
    if (!ok) r = membros.isEmpty() ? -1 : membros.first();
    return r;
}

// Uses the member itself as the position, so it suits only lists in enum order; a value outside
// the list gives empty text.
QString EnumeradoToStr2(int membro, const QStringList& codigos)
{
    return membro >= 0 && membro < codigos.size() ? codigos.at(membro) : QString();
}

// Pairs whose list is the code table of the type.
#define FISC_PAR_TABELA(Tipo, tabela, ToStr, StrTo)                                                                    \
    static const Lista& lista_##StrTo()                                                                                \
    {                                                                                                                  \
        static const Lista l = daTabela(tabela);                                                                       \
        return l;                                                                                                      \
    }                                                                                                                  \
    QString ToStr(Tipo t)                                                                                              \
    {                                                                                                                  \
        return escrever(t, lista_##StrTo());                                                                           \
    }                                                                                                                  \
    Tipo StrTo(bool& ok, const QString& s)                                                                             \
    {                                                                                                                  \
        return ler<Tipo>(ok, s, lista_##StrTo());                                                                      \
    }

// Each line defines a list function private to this file and the two public conversions that use
// it. The list is a local static, built on the first call, which the language makes thread-safe,
// and kept afterwards. The list function takes its name from the reading function, so that name
// has to be unique.
FISC_PAR_TABELA(TFiscTipoImpressao, kTpImp, TpImpToStr, StrToTpImp)
FISC_PAR_TABELA(TFiscTipoEmissao, kTpEmis, TpEmisToStr, StrToTpEmis)
FISC_PAR_TABELA(TFiscTipoAmbiente, kTpAmb, TpAmbToStr, StrToTpAmb)
FISC_PAR_TABELA(TFiscProcessoEmissao, kProcEmi, procEmiToStr, StrToprocEmi)
FISC_PAR_TABELA(TOrigemMercadoria, kOrig, OrigToStr, StrToOrig)
FISC_PAR_TABELA(TCSOSNIcms, kCSOSN, CSOSNIcmsToStr, StrToCSOSNIcms)
FISC_PAR_TABELA(TCSTPis, kCSTPisCofins, CSTPISToStr, StrToCSTPIS)
FISC_PAR_TABELA(TCSTCofins, kCSTCofins, CSTCOFINSToStr, StrToCSTCOFINS)
FISC_PAR_TABELA(TTipoRodado, kTpRodado, TpRodadoToStr, StrToTpRodado)
FISC_PAR_TABELA(TTipoCarroceria, kTpCarroceria, TpCarroceriaToStr, StrToTpCarroceria)
FISC_PAR_TABELA(TUnidTransp, kUnidTransp, UnidTranspToStr, StrToUnidTransp)
FISC_PAR_TABELA(TUnidCarga, kUnidCarga, UnidCargaToStr, StrToUnidCarga)
FISC_PAR_TABELA(TindIEDest, kIndIEDest, indIEDestToStr, StrToindIEDest)
FISC_PAR_TABELA(TindIncentivo, kIndIncentivo, indIncentivoToStr, StrToindIncentivo)
FISC_PAR_TABELA(TtpProp, kTpProp, TpPropToStr, StrToTpProp)
FISC_PAR_TABELA(TUnidMed, kUnidMed, UnidMedToStr, StrToUnidMed)
FISC_PAR_TABELA(TModal, kModal, TpModalToStr, StrToTpModal)
FISC_PAR_TABELA(TTipoNavegacao, kTpNavegacao, TpNavegacaoToStr, StrToTpNavegacao)
FISC_PAR_TABELA(TtpIntegra, kTpIntegra, tpIntegraToStr, StrTotpIntegra)
FISC_PAR_TABELA(TIndicador, kIndicador, TIndicadorToStr, StrToTIndicador)
FISC_PAR_TABELA(TIndicadorEx, kIndicadorEx, TIndicadorExToStr, StrToTIndicadorEx)
FISC_PAR_TABELA(TTipoNFe, kTpNF, tpNFToStr, StrToTpNF)

#undef FISC_PAR_TABELA

// Lists of their own.
#define FISC_PAR_LISTA(Tipo, ToStr, StrTo, ...)                                                                        \
    static const Lista& lista_##StrTo()                                                                                \
    {                                                                                                                  \
        static const Lista l = pares<Tipo>({__VA_ARGS__});                                                             \
        return l;                                                                                                      \
    }                                                                                                                  \
    QString ToStr(Tipo t)                                                                                              \
    {                                                                                                                  \
        return escrever(t, lista_##StrTo());                                                                           \
    }                                                                                                                  \
    Tipo StrTo(bool& ok, const QString& s)                                                                             \
    {                                                                                                                  \
        return ler<Tipo>(ok, s, lista_##StrTo());                                                                      \
    }

FISC_PAR_LISTA(TRegTrib, RegTribToStr, StrToRegTrib, {TRegTrib::RTRegimeNormal, "0"},
               {TRegTrib::RTSimplesNacional, "1"}, {TRegTrib::RTRegimeNormal, "3"})
FISC_PAR_LISTA(TRegTribISSQN, RegTribISSQNToStr, StrToRegTribISSQN, {TRegTribISSQN::RTISSNenhum, "0"},
               {TRegTribISSQN::RTISSMicroempresaMunicipal, "1"}, {TRegTribISSQN::RTISSEstimativa, "2"},
               {TRegTribISSQN::RTISSSociedadeProfissionais, "3"}, {TRegTribISSQN::RTISSCooperativa, "4"},
               {TRegTribISSQN::RTISSMEI, "5"}, {TRegTribISSQN::RTISSMEEPP, "6"})
FISC_PAR_LISTA(TindRatISSQN, indRatISSQNToStr, StrToindRatISSQN, {TindRatISSQN::irSim, "S"}, {TindRatISSQN::irNao, "N"})
FISC_PAR_LISTA(TindRegra, indRegraToStr, StrToindRegra, {TindRegra::irArredondamento, "A"},
               {TindRegra::irTruncamento, "T"})
FISC_PAR_LISTA(TCodigoMP, CodigoMPToStr, StrToCodigoMP, {TCodigoMP::mpDinheiro, "01"}, {TCodigoMP::mpCheque, "02"},
               {TCodigoMP::mpCartaodeCredito, "03"}, {TCodigoMP::mpCartaodeDebito, "04"},
               {TCodigoMP::mpCreditoLoja, "05"}, {TCodigoMP::mpValeAlimentacao, "10"},
               {TCodigoMP::mpValeRefeicao, "11"}, {TCodigoMP::mpValePresente, "12"},
               {TCodigoMP::mpValeCombustivel, "13"}, {TCodigoMP::mpBoletoBancario, "15"},
               {TCodigoMP::mpDepositoBancario, "16"}, {TCodigoMP::mpPagamentoInstantaneo, "17"},
               {TCodigoMP::mpTransfBancario, "18"}, {TCodigoMP::mpProgramaFidelidade, "19"},
               {TCodigoMP::mpSemPagamento, "90"}, {TCodigoMP::mpOutros, "99"})

#undef FISC_PAR_LISTA

TSituacaoDFe StrToSituacaoDFe(bool& ok, const QString& s)
{
    // The first pair is also the fallback: an unknown code such as 9 returns snAutorizado with ok
    // false. Testing ok is therefore essential before the situation is used.
    static const Lista l = pares<TSituacaoDFe>({{TSituacaoDFe::snAutorizado, "1"},
                                                {TSituacaoDFe::snDenegado, "2"},
                                                {TSituacaoDFe::snCancelado, "3"},
                                                {TSituacaoDFe::snEncerrado, "4"}});
    return ler<TSituacaoDFe>(ok, s, l);
}

// ICMS CST: the first 25 members (cstVazio to cst61), then cstPart20; written with the
// writing codes, read with the reading codes.
namespace {

// Three parallel lists: one member with the code written for it and the code accepted for it. They
// are separate because several members can share one written code, while reading has to tell them
// apart.
struct ListaCSTICMS
{
    QList<int> membros;
    QStringList escrita;
    QStringList leitura;
};

// The lambda runs once, at the first call, and fills the lists together so that their positions
// stay aligned.
const ListaCSTICMS& listaCSTICMS()
{
    static const ListaCSTICMS l = [] {
        ListaCSTICMS r;
        // Relies on the values from 0 to cst61 being contiguous. cstPart20 is added by name
        // because it does not directly follow them in the enum.
        for (int i = 0; i <= int(TCSTIcms::cst61); ++i) r.membros.append(i);
        r.membros.append(int(TCSTIcms::cstPart20));
        for (int m : r.membros) {
            // The tables are indexed by the member's value, not by its position in the list; the
            // two differ for cstPart20.
            r.escrita.append(QString::fromLatin1(kCSTIcmsEscrita[std::size_t(m)]));
            r.leitura.append(QString::fromLatin1(kCSTIcmsLeitura[std::size_t(m)]));
        }
        return r;
    }();
    return l;
}

} // namespace

// Searches by member through the parallel list, because the value of cstPart20 is not its
// position.
QString CSTICMSToStr(TCSTIcms t)
{
    return EnumeradoToStr(int(t), listaCSTICMS().escrita, listaCSTICMS().membros);
}

// Uses the reading codes, so a text written by CSTICMSToStr need not lead back to the same member.
// An unknown text gives cstVazio, the first in the list, with ok false.
TCSTIcms StrToCSTICMS(bool& ok, const QString& s)
{
    return TCSTIcms(StrToEnumerado(ok, s, listaCSTICMS().leitura, listaCSTICMS().membros));
}

QString CSTICMSToDescricao(TCSTIcms t)
{
    using C = TCSTIcms;
    // The number at the start does not identify the member: cst90, cstICMSOutraUF, cstICMSSN and
    // cstPart90 all begin with 90. The text is for display and should not be parsed back.
    static const Lista l = pares<C>({
        {C::cstVazio, "VAZIO"},
        {C::cst00, "00 - TRIBUTAÇÃO NORMAL DO ICMS"},
        {C::cst10, "10 - TRIBUTAÇÃO COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA"},
        {C::cst20, "20 - TRIBUTAÇÃO COM REDUÇÃO DE BC DO ICMS"},
        {C::cst30, "30 - TRIBUTAÇÃO ISENTA E COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA"},
        {C::cst40, "40 - ICMS ISENÇÃO"},
        {C::cst41, "41 - ICMS NÃO TRIBUTADO"},
        {C::cst45, "45 - ICMS ISENTO, NÃO TRIBUTADO OU DIFERIDO"},
        {C::cst50, "50 - ICMS SUSPENSÃO"},
        {C::cst51, "51 - ICMS DIFERIDO"},
        {C::cst60, "60 - ICMS COBRADO POR SUBSTITUIÇÃO TRIBUTÁRIA"},
        {C::cst70, "70 - TRIBUTAÇÃO COM REDUÇÃO DE BC E COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA"},
        {C::cst80, "80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST"},
        {C::cst81, "81 - ICMS DEVIDO À OUTRA UF"},
        {C::cst90, "90 - ICMS OUTROS"},
        {C::cstICMSOutraUF, "90 - ICMS DEVIDO A UF DE ORIGEM DA PRESTACAO, QUANDO DIFERENTE DA UF DO EMITENTE"},
        {C::cstICMSSN, "90 - SIMPLES NACIONAL"},
        {C::cstPart10, "10 - TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA - PARTILHA"},
        {C::cstPart90, "90 - OUTROS - PARTILHA"},
        {C::cstRep41, "41 - NÃO TRIBUTADO - REPASSE"},
        {C::cstRep60, "60 - COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA - REPASSE"},
        {C::cst02, "02 - Tributação monofásica própria sobre combustíveis"},
        {C::cst15, "15 - Tributação monofásica própria e com responsabilidade pela retenção sobre combustíveis"},
        {C::cst53, "53 - Tributação monofásica sobre combustíveis com recolhimento diferido"},
        {C::cst61, "61 - Tributação monofásica sobre combustíveis cobrada anteriormente"},
        {C::cstPart20, "20 - TRIBUTAÇÃO COM REDUÇÃO DE BC DO ICMS - PARTILHA"},
    });
    return escrever(t, l);
}

QString CodigoMPToDescricao(TCodigoMP t)
{
    using M = TCodigoMP;
    // Kept apart from the code list of StrToCodigoMP, so a new means of payment needs a row in
    // both.
    static const Lista l = pares<M>({
        {M::mpDinheiro, "Dinheiro"},
        {M::mpCheque, "Cheque"},
        {M::mpCartaodeCredito, "Cartão de Crédito"},
        {M::mpCartaodeDebito, "Cartão de Débito"},
        {M::mpCreditoLoja, "Crédito Loja"},
        {M::mpValeAlimentacao, "Vale Alimentação"},
        {M::mpValeRefeicao, "Vale Refeição"},
        {M::mpValePresente, "Vale Presente"},
        {M::mpValeCombustivel, "Vale Combustível"},
        {M::mpBoletoBancario, "Boleto Bancário"},
        {M::mpDepositoBancario, "Depósito Bancário"},
        {M::mpPagamentoInstantaneo, "Pagamento Instantâneo (PIX)"},
        {M::mpTransfBancario, "Transferência Bancária"},
        {M::mpProgramaFidelidade, "Programa de Fidelidade"},
        {M::mpSemPagamento, "Sem Pagamento"},
        {M::mpOutros, "Outros"},
    });
    return escrever(t, l);
}

QString TpModalToDescricao(TModal t)
{
    using M = TModal;
    // Pairs are tied to members by name, so their order here does not have to follow the enum or
    // the kModal table.
    static const Lista l = pares<M>({
        {M::mdRodoviario, "RODOVIÁRIO"},
        {M::mdAereo, "AÉREO"},
        {M::mdAquaviario, "AQUAVIÁRIO"},
        {M::mdFerroviario, "FERROVIÁRIO"},
        {M::mdDutoviario, "DUTOVIÁRIO"},
        {M::mdMultimodal, "MULTIMODAL"},
    });
    return escrever(t, l);
}

QString UnidMedToDescricao(TUnidMed t)
{
    // These are unit labels; the code for the same member comes from kUnidMed through
    // UnidMedToStr. A value outside the enum's listed cases falls through to the empty text at the
    // end.
    switch (t) {
    case TUnidMed::uM3:
        return QStringLiteral("M3");
    case TUnidMed::uKG:
        return QStringLiteral("KG");
    case TUnidMed::uTON:
        return QStringLiteral("TON");
    case TUnidMed::uUNIDADE:
        return QStringLiteral("UND");
    case TUnidMed::uLITROS:
        return QStringLiteral("LT");
    case TUnidMed::uMMBTU:
        return QStringLiteral("MMBTU");
    }
    return QString();
}

// Works in three steps: members with a text of their own, members that deliberately give empty
// text, and the rest, whose description is derived from the member's name. A new event therefore
// gets a derived description unless a case is added for it.
QString TpEventoToDescStr(TFiscTipoEvento t)
{
    using T = TFiscTipoEvento;
    switch (t) {
    // The derived form would be shorter: the name teCancSubst without its first two letters gives
    // CancSubst, so the full wording needs its own case.
    case T::teCancSubst:
        return QStringLiteral("CancelamentoPorSubstituicao");
    case T::teVinculoPgto:
        return QStringLiteral("VinculoPagamento");
    // These have no description.
    case T::teComprEntrega:
    case T::teCancComprEntrega:
    case T::teInclusaoDFe:
    case T::teAutorizadoSubstituicao:
    case T::teAutorizadoAjuste:
    case T::teLiberacaoPrazoCancelado:
    case T::tePagamentoOperacao:
    case T::teConfirmaServMDFe:
    case T::teAlteracaoPagtoServMDFe:
    case T::teInsucessoEntregaNFe:
    case T::teCancInsucessoEntregaNFe:
        return QString();
    default:
        break;
    }
    // The unsigned conversion turns a negative value into a very large one, so the single
    // comparison below covers both ends of the table.
    const auto i = std::size_t(t);
    if (i >= kNomesTpEvento.size()) return QString();
    // The member's name without its leading "te", first letter in upper case.
    QString nome = QString::fromLatin1(kNomesTpEvento[i]).mid(2);
    // The test matters because a name of two letters or fewer leaves nothing to capitalise.
    if (!nome.isEmpty()) nome[0] = nome.at(0).toUpper();
    return nome;
}

// Only the codes are kept, as the member's value is the position. A value beyond the table gives
// empty text.
QString TpEventoToStr(TFiscTipoEvento t)
{
    static const QStringList codigos = daTabela(kTpEvento).codigos;
    return EnumeradoToStr2(int(t), codigos);
}

int UFtoCUF(const QString& uf)
{
    // codigoDaSigla signals an unknown state with 0; callers of this function get -1 instead.
    const int codigo = FiscUF::codigoDaSigla(uf);
    return codigo != 0 ? codigo : -1;
}

QString CUFtoUF(int cuf)
{
    return FiscUF::siglaDoCodigo(cuf);
}

// Accepts a schema file name or a bare schema name. With procNFe_v4.00.xsd the part before the
// first underscore is procNFe, the prefix makes it schprocNFe, and that is compared with the table
// regardless of case.
TSchemaDFe StrToSchemaDFe(const QString& s)
{
    const qsizetype sep = s.indexOf(QLatin1Char('_'));
    QString nome = sep < 0 ? s : s.left(sep);
    if (!nome.startsWith(QLatin1String("sch"), Qt::CaseSensitive)) nome.prepend(QLatin1String("sch"));
    // The position found is cast to the member, so kNomesSchemaDFe has to follow the order of
    // TSchemaDFe.
    for (std::size_t i = 0; i < kNomesSchemaDFe.size(); ++i)
        if (QString::compare(nome, QLatin1String(kNomesSchemaDFe[i]), Qt::CaseInsensitive) == 0) return TSchemaDFe(i);
    // There is no ok flag here: an unknown name raises, and the message shows the name with its
    // prefix added.
    throw EFiscException(QLatin1Char('"') + nome + QStringLiteral("\" não é um valor TSchemaDFe válido."));
}

namespace {

// The mutex guards entradas; every access below takes it first.
struct Registro
{
    std::mutex mutex;
    std::vector<TStrToTpEventoDFe> entradas;
};

// A local static is created at the first call, so readers may be registered during the static
// initialisation of other source files, whatever their order.
Registro& registro()
{
    static Registro r;
    return r;
}

} // namespace

// The first reader registered for a document kind stays; later calls for the same name are ignored
// without notice. Names are kept in upper case, so NFe and NFE are one entry.
void RegisterStrToTpEventoDFe(const TStrToTpEvento& leitor, const QString& dfe)
{
    const QString nome = dfe.toUpper();
    Registro& r = registro();
    // Held over both the search and the insertion, otherwise two threads could each find the name
    // absent and add it twice.
    const std::lock_guard trava(r.mutex);
    for (const TStrToTpEventoDFe& e : r.entradas)
        if (e.NomeDFe == nome) return;
    r.entradas.push_back({leitor, nome});
}

// With no reader registered for the name the result is teNaoMapeado with ok false. Otherwise both
// the result and ok are those the reader gives.
TFiscTipoEvento StrToTpEventoDFe(bool& ok, const QString& s, const QString& dfe)
{
    const QString nome = dfe.toUpper();
    ok = false;
    TFiscTipoEvento resultado = TFiscTipoEvento::teNaoMapeado;
    // The readers are copied under the lock and called after it is released. std::mutex is not
    // recursive, so a reader that registered another or called this function again would otherwise
    // block itself.
    std::vector<TStrToTpEvento> leitores;
    {
        Registro& r = registro();
        const std::lock_guard trava(r.mutex);
        for (const TStrToTpEventoDFe& e : r.entradas)
            if (e.NomeDFe == nome) leitores.push_back(e.StrToTpEventoMethod);
    }
    // Registration keeps one entry per name, so this runs at most once; an empty reader is skipped
    // and leaves the defaults.
    for (const TStrToTpEvento& leitor : leitores)
        if (leitor) resultado = leitor(ok, s);
    return resultado;
}

// Afterwards every event lookup gives teNaoMapeado until readers are registered again, and a name
// used before can then take a different reader. A lookup that has already copied its reader still
// completes with it.
void LimparRegistroStrToTpEventoDFe()
{
    Registro& r = registro();
    const std::lock_guard trava(r.mutex);
    r.entradas.clear();
}

} // namespace pcnConversao
