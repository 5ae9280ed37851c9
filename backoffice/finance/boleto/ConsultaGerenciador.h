#pragma once
// The register of issued boletos as "Boletos Emitidos" lists it, without its window: the statement
// (every column, the computed ORIGEM, newest code first) restricted to the current company's boletos,
// the filters of the processing period, the status and the searched text (all bound), and the
// opening of a boleto's PDF: only an existing ".pdf" under the program's "Boleto" folder goes to the
// system's viewer (through TAbridorUrl).
#include "backoffice/finance/boleto/base/ConsultaDefault.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct TFiltroGerenciador
{
    QDate inicio, fim;
    int status = 0; // TConsultaGerenciador::Status() index
    QString texto;
    int empresa = 0;
};

class TConsultaGerenciador
{
public:
    enum Status { Todos = 0, RegistradoOnline, SemStatus };
    static QStringList Status();
    // Statement, order and key of the list.
    static void Configurar(TConsultaDefault& c);
    static void Filtros(TParametrosSelecao& p, const TFiltroGerenciador& f);

    enum class TAbertura { Aberto, SemPdf, NaoEncontrado, Recusado, Falhou };
    // Opens the boleto's PDF; `mensagem` is what the user is told when it is not opened.
    static TAbertura AbrirPdf(const QString& caminho, const QString& pastaPrograma, QString& mensagem);
};
