#pragma once
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/pcnGerador.h"

#include <QString>

namespace CFeSAT {
class TCFe;
}
using CFeSAT::TCFe;

// Options of the CF-e writers (the cancellation writer takes the same).
class TCFeGeradorOpcoes
{
public:
    bool AjustarTagNro = true; // street numbers of one or two digits padded to three
    TFiscTagAssinatura GerarTagAssinatura = TFiscTagAssinatura::taSomenteSeAssinada;
    bool ValidarListaServicos = false; // a cListServ outside the service list raises an alert
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
};

// Writes a CF-e as the sale request (the application's elements only) or as the full CF-e.
// Rule breaks never stop the text: each is an alert of Gerador and makes GerarXml false.
// Decimals are rounded to the field's places (half away from zero) without an alert; doubles
// are taken from their shortest decimal text.
class TCFeW
{
public:
    explicit TCFeW(TCFe& cfe);

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFe& CFe;
    TCFeGeradorOpcoes Opcoes;

    // Appends the document to Gerador.ArquivoFormatoXML; true when no alert arose.
    bool GerarXml(bool ApenasTagsAplicacao);
    // The digits of the key followed by "-cfe.xml".
    QString ObterNomeArquivo() const;

    // The Id of a document with key `id` (stored bare or with its prefix): "CFe" + the digits,
    // so a CF-e written again from one read back carries the layout's form of its Id.
    static QString IdDocumento(const QString& id);
    // Shared with the cancellation writer.
    static bool DeveGerarAssinatura(TFiscTagAssinatura opcao, bool completa, bool vazia);
    static void GerarObsFisco(TGerador& g, const QString& idContagem, const QString& idGrupo, const QString& idTexto,
                              const QList<QPair<QString, QString>>& notas);

private:
    bool completo() const { return !ApenasTagsAplicacao; }
    double versao() const;
    void GerarIde();
    void GerarEmit();
    void GerarDest();
    void GerarEntrega();
    void GerarDet();
    void GerarTotal();
    void GerarPgto();
    void GerarInfAdic();
    void GerarObsFiscoDocumento();
    void GerarAssinatura();
};
