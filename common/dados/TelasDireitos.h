#pragma once
// The screen registry in TELAS (one row per menu item, written at each start) and the users'
// rights read from it (PEMISSOES).
#include <QMap>
#include <QString>
#include <QVector>

class TDados;

// One item of the menu as the registry stores it.
struct TItemTela
{
    QString tela; // component name
    QString caption;
    int nivel = 0; // 0 menu of the bar, 1 its items, 2 items of a sub-menu
    int pai = 0;   // position of the menu of the bar it belongs to
    bool separador = false;
};

// Each character of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" by its plain letter.
QString RemoverAcentos(const QString& texto);

// Writes every item into TELAS (existing rows keep their CODIGO; new ones take the next
// number, again on a clash with another terminal, up to 50 tries). Each write commits. Raises
// the database's failure (ErroBanco).
void InsereTela(TDados& dados, const QVector<TItemTela>& itens);
// "Ajusta Menu": drops the rows of items that no longer exist; every row ends with FLAG "S".
void AjustaMenu(TDados& dados, const QVector<TItemTela>& itens);

// VISUALIZAR by TELA for a user (qryPermissoes).
QMap<QString, QString> PermissoesDoUsuario(TDados& dados, int usuario);
