#pragma once
// What the road CT-e list and the CT-e OS list do alike after a CT-e was signed: the recovery of a
// document whose answer was lost (its stored text queried at the authority), the correction
// letters (every letter repeats all corrections of the CT-e, the sequence is the letters sent
// plus one), the event's printed page, the DACTE of a stored document (PDF, printer, the XML
// written to the CT-e folder), its hand-off to WhatsApp and to the e-mail window, and the check of
// this computer's terminal row. Each list gives its own status codes; every write is bound and
// committed at once, every request goes out on the CT-e module's worker.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDados;
class TdmCTe;
class TCTe;

namespace transporte {

// The columns of a CT-e row its events read.
struct TLinhaEventoCTe
{
    int codigo = 0;
    int empresa = 0;
    int numero = 0;
    int modelo = 57;
    QString situacao, chave, protocolo, xml;
};
std::optional<TLinhaEventoCTe> LerLinhaEventoCTe(TDados& dados, int codigo);

// The company's CNPJ as events carry it: digits and letters only.
QString CnpjEventoCTe(TDados& dados, int empresa);

// "Terminal não cadastrado!" when this computer's terminal row is missing (the list opens all
// the same).
void ConferirTerminalCTe(TDados& dados);

// --- Recovery ----------------------------------------------------------------------------------

// The status codes of one list for the recovery.
struct TRegrasRecuperacaoCTe
{
    QString autorizada;  // the status of an authorised row ("T", "2")
    QString duplicidade; // a duplicate is queried even without a key ("D"; empty: none)
    // A row without key (and not a duplicate) goes back to this status; empty: it is refused
    // with a message like a row without a document.
    QString semChave;
    // DATA of the recovered row: today (else the document's issue date).
    bool dataDeHoje = false;
    // HORA of the recovered row is written (now).
    bool gravaHora = false;
};

struct TRecuperacaoCTe
{
    bool consultado = false; // the authority was asked
    bool autorizado = false; // it answered 100: the row is now authorised
    int cStat = 0;
    QString xMotivo;
    QString chave, protocolo;
    QString xml; // the processed document stored
};

// The stored document of row `codigo` queried at the authority: 100 makes the row authorised with
// the protocol, the key and the processed document (cteProc / cteOSProc); any other answer
// changes nothing. A row that has no document to query (no 44-character key or no stored text)
// is refused with "Este CT-e não tem documento gerado para consultar." (nullopt).
std::optional<TRecuperacaoCTe> RecuperarCTe(TDados& dados, TdmCTe& dm, int codigo, const TRegrasRecuperacaoCTe& regras);

// --- Correction letters ------------------------------------------------------------------------

struct TCartaCTe
{
    int codigo = 0;
    int sequencia = 0;
    QString grupo, campo, valor, correcao;
    QDate data;
};

class TCartasCTe
{
public:
    explicit TCartasCTe(TDados& dados);
    // The CT-e's letters, highest sequence first.
    std::vector<TCartaCTe> Cartas(int codigo);
    // A new correction: the next sequence of the CT-e (1 for the first), today; committed.
    TCartaCTe NovaCarta(int codigo, const QString& grupo, const QString& campo, const QString& valor);
    // Sends the newest letter with every correction of the CT-e (item numbers = each letter's
    // sequence); the status does not change. Only a CT-e with its key; false after a message
    // when there is none or no correction.
    bool EnviarCarta(int codigo, TdmCTe& dm);
    // The processed event (procEventoCTe) of the last letter sent.
    const QString& UltimoEvento() const { return m_evento; }

private:
    TDados& m_dados;
    QString m_evento;
};

// --- Printing and sending ----------------------------------------------------------------------

// The processed document written to the CT-e folder of the module (by month and issuer as the
// engine keeps them): key + "-cte.xml"; its path.
QString GravarXMLCTe(TdmCTe& dm, const QString& xml);

// The DACTE's PDF of a stored document: the module's PDF folder + key + "-cte.PDF", made when it
// is missing or `refazer`; its path. Raises when the text holds no CT-e.
QString PDFDoCTe(TdmCTe& dm, const QString& xml, bool refazer = true);

// The DACTE through the program's printer (its dialog first).
void ImprimirCTe(TdmCTe& dm, const QString& xml);

// The event's page (correction letter or cancellation) of a processed event: its PDF in the
// module's PDF folder (key + event type + sequence + "-evento.PDF"), with `imprimir` also through
// the program's printer; the PDF's path.
QString ImprimirEvento(TdmCTe& dm, const QString& eventoProcessado, const QString& xmlCTe, bool imprimir);
// The same PDF without the printer after an event already stored: a failure is logged and gives
// an empty path.
QString PaginaDoEvento(TdmCTe& dm, const QString& eventoProcessado, const QString& xmlCTe);

// F11: the DACTE of row `codigo` to the WhatsApp queue ("Enviar CT-e por WhatsApp", the message
// "Conforme solicitado, segue o DACTE do CT-e número <n>.", origin "CTE", the company's RAZAO):
// the PDF made when missing, then the number asked. False without a document or when not queued.
bool EnviarCTePorWhatsApp(TDados& dados, TdmCTe& dm, int codigo);

// What the e-mail window receives for row `codigo` (nullopt without a stored document).
struct TEmailCTe
{
    int codigo = 0;
    QString numero, nome, chave, xml, assunto, mensagem;
};
std::optional<TEmailCTe> EmailDoCTe(TDados& dados, int codigo);

} // namespace transporte
