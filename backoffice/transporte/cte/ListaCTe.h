#pragma once
// The road CT-e list without its window: the company's CT-e of a period, one status per tab,
// searched and ordered by the chosen column (bound values, the company's search by part), the
// service total of the listed rows, the user's rights, and what happens after authorisation:
// cancellation, correction letters, recovery of a CT-e whose answer was lost. Every event goes
// out on the CT-e module's worker; the row changes only after the authority's answer is stored.
// Messages go through TDialogo.
#include "backoffice/transporte/cte/EventosCTe.h"
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class TDados;
class TdmCTe;

namespace transporte {

struct TLinhaCTe
{
    int codigo = 0;
    int numero = 0;
    QDate data;
    QString chave;
    QString protocolo;
    Currency valorServico;
    QString situacao;
    QStringList Colunas() const;
};

class TListaCTe
{
public:
    explicit TListaCTe(TDados& dados);

    // "Número", "Data", "Chave", "Protocolo", "Total".
    static QStringList Titulos();
    // "Transmitido", "Aberto", "Cancelado", "Duplicidade", "Inutilizado" and their codes.
    static QStringList Abas();
    static QString SituacaoDaAba(int aba);
    // "ABERTA", "TRANSMITIDA", ... of a status.
    static QString RotuloSituacao(const QString& situacao);

    void CarregarDireitos(const QString& menu, const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    // "Terminal não cadastrado!" when this computer's terminal row is missing (the list opens
    // all the same).
    void ConferirTerminal();

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    int aba = 0;
    QDate de = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QDate ate = QDate::currentDate();
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    // The list for the typed text; a text that does not fit the column raises EConvertError.
    void Filtrar(const QString& texto);
    const std::vector<TLinhaCTe>& Linhas() const { return m_linhas; }
    // The sum of VALOR_SERVICO of the listed rows.
    Currency Total() const;
    int Posicao(int codigo) const;

    // --- Actions on a row --------------------------------------------------------------------
    // F2: false after "Cadaste o numero de Série do CTe".
    bool PodeIncluir();
    // F3: false after "Não é possivel alterar CTe!" (only open rows are edited).
    bool PodeAlterar(int codigo);
    // F4: after "Deseja Cancelar CTe?", only a transmitted row, a justification of 15 characters
    // or more; "C" and "Cancelamento realizado com sucesso!" on the authority's registration; the
    // event's page kept as PDF (PDFEvento).
    bool Cancelar(int codigo, TdmCTe& dm);
    const QString& PDFEvento() const { return m_pdfEvento; }
    // F5: the layout 4.00 has no number voiding; nothing is written.
    void Inutilizar();
    // F6: a duplicate or a row with a key is queried: authorised (100) becomes "T" with the
    // protocol and the processed document; a row without key goes back to "A". A placeholder
    // row without a document is refused with a message.
    bool Recuperar(int codigo, TdmCTe& dm);

    // The stored XML of a CT-e (empty when none).
    QString Xml(int codigo);

    // --- Correction letters ------------------------------------------------------------------
    // The CT-e's letters, highest sequence first.
    std::vector<TCartaCTe> Cartas(int codigo);
    // A new correction: the next sequence of the CT-e (1 for the first), today; committed.
    TCartaCTe NovaCarta(int codigo, const QString& grupo, const QString& campo, const QString& valor);
    // Sends the newest letter with every correction of the CT-e; the status does not change.
    bool EnviarCarta(int codigo, TdmCTe& dm);
    // The letters of both CT-e lists.
    TCartasCTe& Cartas() { return m_cartas; }
    // The processed event of the last letter sent (for its page).
    const QString& UltimoEvento() const { return m_cartas.UltimoEvento(); }

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    TCartasCTe m_cartas;
    std::vector<TLinhaCTe> m_linhas;
    QString m_pdfEvento;
};

} // namespace transporte
