#include "Composicao.h"

#include "backoffice/pessoas/telas/ConsCliente.h"
#include "common/ui/DestinoImpressaoQt.h"
#include "common/ui/VisualizadorHtml.h"
#include "shell/Acesso.h"

#include <memory>

void ComporQuarvel()
{
    // --- Named interfaces of this program ---------------------------------------------------
    // The pre-sale's customer search (TDados::ConsultaCliente) is the people look-up.
    pessoas::CriaConsultaCliente();
    // Access: the main window asks for the login (the access window, Tag 2) after its first show.
    TServico<ServicoAcesso>::Instalar(std::make_unique<TAcessoPrograma>());
    // The page layouts print on this computer's printers and preview.
    TDestinoImpressaoQt::Instalar();
    // HTML pages in the viewer; the WhatsApp hand-off asks through its own windows.
    TVisualizadorHtmlQt::Instalar();
    // ------------------------------------------------------------------------------------------
}
