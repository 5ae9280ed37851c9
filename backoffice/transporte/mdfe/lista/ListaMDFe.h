#pragma once
// The MDF-e list without its window: the company's manifests of a period, one status per tab,
// searched and ordered by the chosen column (bound values, the company's search by part), the
// buttons the user's rights allow on each tab, the warning about manifests transmitted more than
// 30 days ago and still open, and the actions on a row: cancellation (a keyed open row is asked
// at the authority before it is cancelled locally), recovery of a lost authorisation and the later
// events (driver, DF-e, payment, alteration of payment, cancellation of a closing). The events go
// out through TdmMDFe; messages go through TDialogo.
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDados;
class TdmMDFe;
class TFiscRelogio;

namespace transporte {

struct TLinhaMDFe
{
    int codigo = 0;
    int numero = 0;
    QDate data;
    QDate dataEmissao;
    QString chave;
    QString protocolo;
    Currency valorCarga;
    QString situacao;
    QString tipo;
    QStringList Colunas() const;
};

// What the buttons of the screen allow for the rights and the tab.
struct TBotoesMDFe
{
    bool novo = false, alterar = false, cancelar = false, recuperar = false, encerrar = false, imprimir = false,
         eventos = false, relatorio = true, enviar = false;
};

// The items of the events menu for the selected manifest's status.
struct TItensEventoMDFe
{
    bool condutor = false, dfe = false, cancelarEncerramento = false, pagto = false, alteracaoPagto = false;
};

class TListaMDFe
{
public:
    // `relogio`: the clock of the 30-day count and of the 24-hour warning (the machine's when null).
    explicit TListaMDFe(TDados& dados, const TFiscRelogio* relogio = nullptr);

    // "Número", "Data", "Chave", "Protocolo", "Valor Carga".
    static QStringList Titulos();
    // "Transmitido", "Aberto", "Encerrado", "Cancelado", "Duplicidade".
    static QStringList Abas();
    static QString SituacaoDaAba(int aba);
    // "ABERTA", "TRANSMITIDA", "ENCERRADA", "CANCELADA", "DUPLICIDADE".
    static QString RotuloSituacao(const QString& situacao);

    void CarregarDireitos(const QString& menu, const QString& form);
    void DefinirDireitos(const TDireitosTela& d) { m_direitos = d; }
    const TDireitosTela& Direitos() const { return m_direitos; }
    TBotoesMDFe Botoes() const;
    static TItensEventoMDFe ItensEvento(const QString& situacao);

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    const TPesquisaLista& Pesquisa() const { return m_pesquisa; }
    int aba = 0;
    QDate de;
    QDate ate;
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    // The list for the typed text; a text that does not fit the column raises EConvertError.
    void Filtrar(const QString& texto);
    const std::vector<TLinhaMDFe>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;
    std::optional<TLinhaMDFe> Linha(int codigo) const;

    QDate Hoje() const;
    // The company's manifests in "T" whose DATA_EMISSAO is more than 30 days before today.
    int TransmitidosSemEncerrar() const;
    // Shows the warning when there are such manifests; their count.
    int AvisarSemEncerrar() const;

    // --- Actions on a row --------------------------------------------------------------------
    // F3: false after "Não é possivel alterar MDFe!" (only open rows are edited).
    bool PodeAlterar(int codigo);
    // F4: after "Tem Certeza de que Deseja Cancelar MDFe?". An open row without a full key is
    // cancelled locally; with a key it is asked at the authority first: authorised there, it is
    // cancelled by event as a transmitted one (or the user is told), already cancelled there it
    // becomes "C". A transmitted row asks the 24-hour question (by date) and a justification of
    // 15 characters. True when the row changed.
    bool Cancelar(int codigo, TdmMDFe& dm);
    // F6: asks the authority; authorised (100) makes the row "T" with its protocol and document.
    bool Recuperar(int codigo, TdmMDFe& dm);

    // --- Events --------------------------------------------------------------------------------
    // The highest N_SEQ_EVENTO of every event of the manifest of this key, plus one (1 for none).
    int ProximoSeqEvento(const QString& chave);
    // The keys typed for the DF-e inclusion, split at commas, punctuation and blanks dropped,
    // letters kept (upper case), each matching the key pattern (6 digits, 12 digits or letters,
    // 26 digits); in the order typed.
    static QStringList ChavesDFe(const QString& texto);
    // The digits of a CPF or CNPJ as typed (letters kept for the new alphanumeric CNPJ).
    static QString SomenteDocumento(const QString& texto);
    bool IncluirCondutor(int codigo, TdmMDFe& dm);
    bool IncluirDFe(int codigo, TdmMDFe& dm);
    bool CancelarEncerramento(int codigo, TdmMDFe& dm);
    bool PagtoOperacao(int codigo, TdmMDFe& dm, bool alteracao);

    // --- Printing and sending ---------------------------------------------------------------
    // F8: the DAMDFE of a transmitted row written as PDF in the engine's MDF-e folder of its
    // DATA_EMISSAO and the company, and its XML saved there; the PDF's path (empty for a row
    // that is not transmitted).
    QString Imprimir(int codigo, TdmMDFe& dm);
    // The DAMDFE PDF of a row with a document ("<key>-mdfe.PDF" in `pasta`), with the stamp of a
    // cancelled or closed manifest; written when missing or when `reescrever`.
    QString PDF(int codigo, TdmMDFe& dm, const QString& pasta, bool reescrever);
    // F11: the PDF (written first when missing) offered by WhatsApp; false for a row without
    // document or when nothing was queued.
    bool EnviarWhatsApp(int codigo, TdmMDFe& dm);
    // F10: the period's report (DATA_EMISSAO between the dates, status T, E, C or D) as PDF in
    // `arquivo`; false after "Nenhum MDFe Transmitido/Encerrado/Cancelado/Duplicado no periodo
    // ..." when the period has none.
    bool Relatorio(const QString& arquivo);

    // The company's CNPJ as events carry it: digits and letters only.
    QString CNPJEmpresa() const;

private:
    TDados& m_dados;
    const TFiscRelogio* m_relogio;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaMDFe> m_linhas;
};

} // namespace transporte
