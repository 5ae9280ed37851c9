#pragma once
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <QString>

// Small routines shared by the screens of all three programs (on the global `Dados`).

// Path of a received purchase NF-e XML: <base>/<emitter CNPJ>/20<yymm>/<key>-entNFe.xml, where
// base is VENDAS_PARAMETROS.PATHXMLENTRADA of the working company or "Xml_Compra" beside the
// executable. The folder is created. Empty when the key does not have exactly 44 digits.
// The purchase XML folder: VENDAS_PARAMETROS.PATHXMLENTRADA of the working company, else "Xml_Compra"
// beside the program. The folder itself is not created.
QString PastaXmlCompra();
QString CaminhoXmlCompra(const QString& chave);
// Saves the XML (UTF-8 with byte-order mark, CR LF lines) under CaminhoXmlCompra and returns
// the path; empty when the text is blank, the key is invalid or saving fails.
QString SalvarXmlCompra(const QString& xml, const QString& chave);
// The same under the purchase XML folder `base` taken beforehand (PastaXmlCompra), for work that
// runs off the main connection's thread.
QString SalvarXmlCompraEm(const QString& base, const QString& xml, const QString& chave);
// `subpasta` inside `base` (the program's folder or the system path) when `base` is a folder that
// may be written to, else inside the user's data folder. The folder itself is not created.
QString PastaDadosGravavel(const QString& base, const QString& subpasta);
// The first table of `colunas` ("TABELA.COLUNA", names from program code) holding a row whose
// column is `codigo`; empty when none does. Runs on the caller's transaction.
QString TabelaQueReferencia(TDados& dados, const QStringList& colunas, const QVariant& codigo);
// Commits the main connection when a transaction is open.
void CommitSeAtivo();
// Runs one of the program's own SQL texts on the main connection, then CommitSeAtivo.
void ExecutarSQL(const SqlConstante& sql);
// Opens the cash-lot summary into `consulta` (kind 0: the lot's summary rows; kind 1: products
// sold in the lot). True when there are rows (the query is left on the first one); false with
// `erro` set otherwise. Never raises.
bool AbrirResumoCaixa(int tipo, int lote, int usuario, QSqlQuery& consulta, QString& erro);
// True when `usaTef` is "S" and the sale has a card-type payment line of a method that uses TEF
// or the cloud terminal.
bool VendaTemPagamentoTEF(int venda, const QString& usaTef);
