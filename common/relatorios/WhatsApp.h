#pragma once
// The WhatsApp hand-off of a document: the question where a document goes (printer, WhatsApp,
// nothing) and the queueing of a message with its attachment for the messaging program (Talvane),
// which reads the MENSAGEM_ZAP queue and sends. Every question goes through the dialog service.
#include <QString>

class TDados;

enum class TDestinoDocumento { ddImprimir, ddWhatsApp, ddCancelar };

class TWhatsApp
{
public:
    // "Imprimir", "Enviar por WhatsApp" or "Cancelar"; closing the question is ddCancelar.
    static TDestinoDocumento PerguntarDestino(const QString& titulo, const QString& pergunta);

    // Asks the customer's WhatsApp number (the suggested one typed in), then queues the message
    // with the attachment (a path; empty: none) through TDados::InsereMensagemZap. A cancelled
    // question gives false silently; an invalid number or a queue that refuses gives a warning
    // and false. True when queued.
    static bool PerguntarEEnviar(TDados& dados, const QString& titulo, const QString& numeroSugerido,
                                 const QString& mensagem, const QString& anexo, const QString& origem,
                                 const QString& cliente, const QString& empresa);

    // The digits of a text.
    static QString SoDigitos(const QString& texto);
    // A Brazilian number as area code and number: zeros in front (trunk or international prefix)
    // and the country code 55 of a number of 12 digits or more taken away.
    static QString NormalizarFone(const QString& texto);
    // Area code (two digits, neither 0) and 8 or 9 digits, the number not starting with 0.
    static bool FoneValido(const QString& texto);
};
