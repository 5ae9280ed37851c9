#pragma once
// The NCM tax rules (TB_TRIBNCM) without the editor's window: one rule per company (0 when the
// company shares its rules, EMPRESA.USAR_TRIB_TODAS_EMP "S"), NCM, origin state, destination
// state and CFOP, with the ICMS, PIS/COFINS, IPI and fuel data and the point-of-sale mark.
//
// Saving decides between update and insert by the key, inside one transaction that first locks
// the NCM's IBPT rows: two users saving the same key leave one rule, and at most one rule of an
// NCM and route is marked for the point of sale even when two users save at once. Saving asks
// the user's rights on the rules' search screen: INCLUIR for a new rule, EDITAR for a change.
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"

#include <QString>
#include <functional>
#include <optional>

class TDados;

namespace tabelas {

// The company value that selects and stores the rules of the current company.
int EmpresaDasRegras(const TDados& dados);

struct TChaveRegra
{
    QString ncm;
    QString origem;
    QString destino;
    QString cfop; // digits as typed
};

struct TRegraTributaria
{
    QString csticms, csosn, cste, csts, cstipi; // accepted codes
    // Amounts as typed (comma decimal separator); empty reads as 0.
    QString aliqIcms, reducaoBase, aliqReduzida, fcp, icmsDiferido, mvaNormal, mva;
    QString aliqPis, aliqCof, aliqIpi, anp, glp, gnn, gni;
    bool monofasica = false;
    bool vendaTarnelo = false;
};

// A situation code accepted by its check: the code and the text the field then shows.
struct TCodigoAceito
{
    QString codigo;
    QString texto; // code + " - " + description
};

enum class TCampoRegra { Nenhum, Ncm, Origem, Destino, Cfop, CstIcms, Csosn, Cste, Csts, CstIpi };

class TRegraNCM
{
public:
    static constexpr const char* kMenu = "MnTribNCM";

    explicit TRegraNCM(TDados& dados);

    // The rights of the rules' search screen (the editor follows them).
    void CarregarDireitos(const QString& form);
    void DefinirDireitos(const TDireitosTela& d) { m_direitos = d; }
    const TDireitosTela& Direitos() const { return m_direitos; }

    int Empresa() const;
    // The NCM exists in IBPT (exact code).
    bool NcmNoIbpt(const QString& ncm);
    // "S"/"E" of the CFOP's TIPO; empty when the code is not a registered CFOP.
    QString TipoDoCfop(const QString& cfop);

    // The situation checks: the first row (lowest code) whose "code - description" contains the
    // text (upper-cased for all but the CST of ICMS); nullopt when none.
    std::optional<TCodigoAceito> BuscarCstIcms(const QString& texto);
    std::optional<TCodigoAceito> BuscarCsosn(const QString& texto);
    std::optional<TCodigoAceito> BuscarPisCofins(const QString& tipo, const QString& texto);
    std::optional<TCodigoAceito> BuscarIpi(const QString& tipo, const QString& texto);

    // The point-of-sale box may be ticked: origin and destination are the company's state, the
    // CFOP is an exit and no rule of the NCM and route (any CFOP, any company) has the mark,
    // other than the rule of `chave` itself.
    bool PodeVendaTarnelo(const TChaveRegra& chave);

    // The stored rule of the key (for the company value); nullopt when none.
    std::optional<TRegraTributaria> Ler(const TChaveRegra& chave);

    // The "% Redução" preset of an ICMS rate and a reduced rate typed exactly as in the table
    // ("17", "12" -> "70,58"); empty when no row matches. And the table read backwards.
    static QString ReducaoDoPreset(const QString& aliquota, const QString& reduzida);
    static QString ReduzidaDoPreset(const QString& aliquota, const QString& reducao);

    // The save's checks in order: the message and the field; nullopt when all pass.
    static std::optional<std::pair<QString, TCampoRegra>> ChecarGravacao(const TChaveRegra& chave,
                                                                         const TRegraTributaria& r);

    enum class TGravacao { Recusada, Inserida, Alterada };
    // Checks, then writes in one transaction and commits. The messages of refusals are shown
    // (and kept in `erro`); "Tributação Cadastrada com Sucesso!" / "Tributação Alterada com
    // Sucesso!" follow a save.
    TGravacao Gravar(const TChaveRegra& chave, const TRegraTributaria& r, QString* erro = nullptr);

    // Runs inside the save's transaction before the lock (tests: another user saving meanwhile).
    std::function<void()> AntesDeGravar;

private:
    std::optional<TCodigoAceito> buscar(const QString& sql, const QVariantList& parametros);
    TGravacao gravar(const TChaveRegra& chave, const TRegraTributaria& r, QString& erro);

    TDados& m_dados;
    TDireitosTela m_direitos;
};

} // namespace tabelas
