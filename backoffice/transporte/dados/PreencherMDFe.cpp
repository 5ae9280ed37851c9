// The road manifest of one MDFE_MASTER row: the row and its child rows translated field by field
// into the engine's document. Every check that can stop the filling runs before the document is
// added, so a refusal leaves the engine's list as it was.
#include "backoffice/transporte/dados/DmMDFe.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <set>

namespace {

// Null and blank text come out the same, as an empty string, so callers test isEmpty() or compare
// with "S" without a null check of their own.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Strips the punctuation of documents, phones and postcodes: "12.345.678/0001-90" becomes
// "12345678000190". Null gives an empty string.
QString digitos(const QVariant& v)
{
    return FiscTexto::SomenteDigitos(texto(v));
}

// Zero stands for null, blank, overflow and text that is not a whole number: " 7 " gives 7, "7.5"
// gives 0. Where a missing value must differ from a stored 0, test isNull() first or convert with
// an own flag, as TipoCarga does.
int inteiro(const QVariant& v)
{
    bool ok = false;
    const int n = texto(v).toInt(&ok);
    return ok ? n : 0;
}

// Integer part of a quantity (tare, capacity in kg).
int parteInteira(const QVariant& v)
{
    return int(Currency::fromVariant(v).truncTo(0).raw() / Currency::kScale);
}

// Pads to a minimum of two places, 5 giving "05" and 11 giving "11"; a longer number is not cut.
QString doisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A postcode stored as a number or text: eight digits, or empty when there is none.
QString cep(const QVariant& v)
{
    const QString d = digitos(v);
    // A column of zeros counts as no postcode. Shorter numbers have lost their leading zeros and
    // get them back: 1310100 becomes "01310100". More than eight digits pass through uncut, so a
    // caller that cares has to check the length itself.
    if (d.isEmpty() || d.toLongLong() == 0) return QString();
    return d.rightJustified(8, QLatin1Char('0'));
}

// Marked noreturn because the code after each check relies on it, for instance reading a row right
// after `!q.next()` led here.
[[noreturn]] void recusar(const QString& msg)
{
    throw EFiscException(msg);
}

// The row of a query as column name -> value (one row expected).
QVariantMap linha(QSqlQuery& q)
{
    // The query must already stand on its row, so next() comes before this call. Names are put in
    // upper case, and the lookups must therefore use upper case too.
    QVariantMap r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i).toUpper(), q.value(i));
    return r;
}

} // namespace

namespace mdfecodigos {

QString UnidadeCarga(const QString& armazenado)
{
    // Stored in the editor's order M3, KG, TON, UNIDADE, LITROS, MMBTU (0 to 5); the manifest
    // takes only KG and TON.
    const QString u = armazenado.trimmed();
    // The stored text is compared as it is, so "01" is not taken for KG. An empty result makes
    // PreencherMDFe refuse the manifest.
    if (u == QLatin1String("1")) return QStringLiteral("01");
    if (u == QLatin1String("2")) return QStringLiteral("02");
    return QString();
}

QString TipoCarga(const QVariant& armazenado)
{
    // A blank value must stay apart from 0, which is a real cargo type: 0 gives "01", while null
    // or blank gives an empty string. That is why inteiro(), which would merge the two, is not
    // used here.
    bool ok = false;
    const int n = texto(armazenado).toInt(&ok);
    if (!ok || n < 0 || n > 10) return QString();
    return doisDigitos(n + 1);
}

QString CategoriaCombinacao(int posicao)
{
    // Positions 1 to 9: 2 to 10 axles; 10: more than 10 axles.
    static const char* const codigos[] = {"02", "04", "06", "07", "08", "10", "11", "12", "13", "14"};
    // The position is neither the axle count nor the code: position 6 means 7 axles and reads
    // codigos[5], "10". The range test guards the array index, and a position outside it gives an
    // empty string.
    if (posicao < 1 || posicao > 10) return QString();
    return QString::fromLatin1(codigos[posicao - 1]);
}

} // namespace mdfecodigos

// Builds the document in the local `d`, in the order of its groups, because later groups reuse
// earlier results: the tractor's plate finds the trailers, the carrier read for the driver owns
// the vehicles, and the issuer's document goes into the insurers.
TManifestoMDFe& TdmMDFe::PreencherMDFe(int ACodigo)
{
    QSqlQuery qm = FDados.Executa(QStringLiteral("SELECT * FROM MDFE_MASTER WHERE CODIGO = ?"), {ACodigo});
    if (!qm.next()) recusar(QStringLiteral("MDFe %1 não foi encontrado!").arg(ACodigo));
    const QVariantMap m = linha(qm);
    // A column missing from the row yields an invalid QVariant, which reads as null. A mistyped
    // name here therefore raises nothing and just leaves the field empty.
    auto col = [&](const char* c) { return m.value(QString::fromLatin1(c)); };
    const QString tipoMDFe = texto(col("TIPO_MDFE")).toUpper();
    const bool cte = tipoMDFe == QLatin1String("CTE");
    const int empresa = FDados.Empresa(QStringLiteral("CODIGO")).toInt();
    auto emp = [&](const char* c) { return FDados.Empresa(QString::fromLatin1(c)); };

    TMDFe d;

    // --- ide ------------------------------------------------------------------------------------
    TIdeMDFe& ide = d.ide;
    ide.cUF = inteiro(emp("ID_UF"));
    // Only "NFE" gives 2; CTE and every other value, blank included, give 1.
    ide.tpEmit = tipoMDFe == QLatin1String("NFE") ? 2 : 1;
    ide.mod = MDFe::kModelo;
    ide.serie = inteiro(
        FDados.Valor(QStringLiteral("SELECT FIRST 1 MDFE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa}));
    ide.nMDF = inteiro(col("NUMERO_MDFE"));
    // Needs nMDF, so the number has to be filled first.
    ide.cMDF = FiscDFeUtil::GerarCodigoDFe(ide.nMDF);
    const int modal = inteiro(col("MODAL"));
    // Only 2 to 4 are refused. An empty MODAL reads as 0 and goes on as a road manifest, since the
    // document always gets 1.
    if (modal >= 2 && modal <= 4)
        recusar(QStringLiteral("Modal nao rodoviario ainda nao implementado - solicite ao suporte"));
    ide.modal = 1;
    ide.dhEmi = QDateTime::currentDateTime();
    ide.tpEmis = 1;
    // Without a stored start the field keeps its default instead of receiving an invalid date.
    if (!col("DH_INI_VIAGEM").isNull()) ide.dhIniViagem = col("DH_INI_VIAGEM").toDateTime();
    ide.indCanalVerde = texto(col("IND_CANAL_VERDE")) == QLatin1String("S");
    ide.indCarregaPosterior = texto(col("IND_CARREGA_POSTERIOR")) == QLatin1String("S");
    const QString tipo = texto(col("TIPO")).toUpper();
    // Any text other than these three, blank included, gives 0.
    ide.tpTransp = tipo == QLatin1String("ETC")   ? 1
                   : tipo == QLatin1String("TAC") ? 2
                   : tipo == QLatin1String("CTC") ? 3
                                                  : 0;
    ide.procEmi = 0;
    ide.verProc = QStringLiteral("1.0");
    ide.UFIni = texto(col("UF_INICIO")).toUpper();
    ide.UFFim = texto(col("UF_FIM")).toUpper();
    {
        // The states on the way are listed in the order of the row codes, so UFPer follows the
        // order in which the codes were given out. Blank rows are skipped.
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT UF FROM MDFE_PERCURSO WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"), {ACodigo});
        while (q.next())
            if (!texto(q.value(0)).isEmpty()) ide.UFPer << texto(q.value(0)).toUpper();
    }
    {
        const int origem = inteiro(col("ID_ORIGEM"));
        // One loading city only. Its code goes through CodigoMunicipio, as those of the unloading
        // cities do.
        ide.infMunCarrega.push_back({CodigoMunicipio(origem), NomeCidade(origem)});
    }

    // --- emit -----------------------------------------------------------------------------------
    d.Emit.CNPJCPF = digitos(emp("CNPJ"));
    d.Emit.IE = texto(emp("IE"));
    d.Emit.xNome = texto(emp("RAZAO"));
    d.Emit.xFant = texto(emp("FANTASIA"));
    TEnderEmitMDFe& ender = d.Emit.enderEmit;
    ender.xLgr = texto(emp("ENDERECO"));
    ender.nro = texto(emp("NUMERO"));
    ender.xCpl = texto(emp("COMPLEMENTO"));
    ender.xBairro = texto(emp("BAIRRO"));
    ender.cMun = inteiro(emp("ID_CIDADE"));
    ender.xMun = texto(emp("CIDADE"));
    ender.CEP = cep(emp("CEP"));
    // cep() reports only a missing or zero postcode, so the length is tested apart: "1310100"
    // passes as "01310100", while nine digits would come back uncut and are stopped here.
    if (ender.CEP.isEmpty() || digitos(emp("CEP")).size() > 8)
        recusar(
            QStringLiteral("CEP da empresa inválido: \"%1\". Corrija o cadastro da empresa antes de transmitir o MDFe.")
                .arg(texto(emp("CEP"))));
    ender.UF = texto(emp("UF"));
    ender.fone = texto(emp("FONE"));

    // --- tractor ----------------------------------------------------------------------------------
    const QString placa = texto(col("PLACA")).toUpper();
    QSqlQuery qv = FDados.Executa(
        QStringLiteral("SELECT PLACA, UF, RENAVAM, TARA, PESO, TIPO, CARROCERIA, RNTC FROM VEICULOS_CAVALO "
                       "WHERE UPPER(PLACA) = ?"),
        {placa});
    // The plate is tested besides the query because an empty one could match a vehicle registered
    // with a blank plate. The order also matters for linha() below, which needs the row that
    // next() reaches.
    if (placa.isEmpty() || !qv.next()) recusar(QStringLiteral("Veículo não foi encontrado!"));
    const QVariantMap cavalo = linha(qv);

    TRodoMDFe& rodo = d.rodo;
    {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT CIOT, CNPJCPF FROM MDFE_CIOT WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"), {ACodigo});
        while (q.next()) rodo.infCIOT.push_back({texto(q.value(0)), digitos(q.value(1))});
    }
    // Null leaves the category at its default. Zero or a negative position does not stop the
    // filling either: CategoriaCombinacao turns it into an empty code. Only a position above 10 is
    // refused.
    if (!col("CATEG_COMB_VEIC").isNull()) {
        const int cat = inteiro(col("CATEG_COMB_VEIC"));
        if (cat > 10)
            recusar(QStringLiteral("A Categoria Combustível escolhida não existe no MDFe: escolha a categoria pelo "
                                   "número de eixos do veículo (Adicionais)."));
        rodo.categCombVeic = mdfecodigos::CategoriaCombinacao(cat);
    }
    rodo.codAgPorto = texto(col("COD_AG_PG"));

    TVeiculoMDFe& tracao = rodo.veicTracao;
    tracao.cInt = QStringLiteral("001");
    // Taken from the vehicle's own row, trimmed and in upper case; the trailer query below
    // searches by this value.
    tracao.placa = texto(cavalo.value(QStringLiteral("PLACA"))).toUpper();
    tracao.UF = texto(cavalo.value(QStringLiteral("UF"))).toUpper();
    tracao.RENAVAM = texto(cavalo.value(QStringLiteral("RENAVAM")));
    tracao.tara = parteInteira(cavalo.value(QStringLiteral("TARA")));
    tracao.capKG = parteInteira(cavalo.value(QStringLiteral("PESO")));
    tracao.capM3 = 0;
    const int tpRod = inteiro(cavalo.value(QStringLiteral("TIPO")));
    // A blank or non-numeric type reads as 0 and is refused along with the rest outside 1 to 6.
    // What passes becomes "01" to "06".
    if (tpRod < 1 || tpRod > 6)
        recusar(QStringLiteral("Informe o Tipo de Rodado do veículo %1 no cadastro de veículos "
                               "(\"NÃO APLICÁVEL\" não é aceito no MDFe).")
                    .arg(placa));
    tracao.tpRod = doisDigitos(tpRod);
    // The body type is forced into 0 to 5 instead of being refused: null gives "00" and 9 gives
    // "05".
    tracao.tpCar = doisDigitos(qBound(0, inteiro(cavalo.value(QStringLiteral("CARROCERIA"))), 5));

    // --- driver and carrier: those of the manifest's own carrier --------------------------------
    const int transportador = inteiro(col("FK_TRANSPORTADOR"));
    // Both the driver's code and the carrier must match, so a driver registered under another
    // carrier is not found.
    QSqlQuery qc = FDados.Executa(
        QStringLiteral("SELECT NOME, CPF FROM TRANSPORTADORA_MOTORISTA WHERE CODIGO = ? AND FK_TRANSPORTADORA = ?"),
        {inteiro(col("FK_MOTORISTA")), transportador});
    // The null test is needed because inteiro() has turned a missing driver into code 0, which the
    // query would search for like any other.
    if (col("FK_MOTORISTA").isNull() || !qc.next()) recusar(QStringLiteral("Motorista não foi encontrado!"));
    rodo.condutor.push_back({texto(qc.value(0)), digitos(qc.value(1))});

    // The carrier as vehicle owner, kept without RNTRC because that number belongs to each
    // vehicle. The tractor and the trailers take a copy and put their own number on it.
    TPropMDFe dono;
    {
        QSqlQuery q = FDados.Executa(QStringLiteral("SELECT NOME, CNPJ, IE, UF FROM TRANSPORTADORA WHERE CODIGO = ?"),
                                     {transportador});
        if (q.next()) {
            dono.xNome = texto(q.value(0));
            dono.CNPJCPF = digitos(q.value(1));
            dono.IE = digitos(q.value(2));
            dono.UF = texto(q.value(3)).toUpper();
        }
        dono.tpProp = 2;
    }
    // With own cargo ("S") the tractor's owner group stays at its default; blank or any other
    // value fills it.
    if (texto(col("CARGA_PROPRIA")) != QLatin1String("S")) {
        tracao.prop = dono;
        tracao.prop.RNTRC = texto(cavalo.value(QStringLiteral("RNTC")));
    }

    // --- trailers: at most three ----------------------------------------------------------------
    {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT PLACA, RENAVAM, TARA, PESO, CARROCERIA, UF, RNTC FROM VEICULOS_REBOQUE "
                           "WHERE UPPER(PLACA_CAVALO) = ? ORDER BY CODIGO"),
            {tracao.placa});
        // The limit is tested after next(), so a fourth trailer may be fetched but is not added.
        // The rows with the lowest CODIGO win.
        while (q.next() && rodo.veicReboque.size() < 3) {
            TVeiculoMDFe r;
            // Continues the tractor's "001": the list size is 0, 1 and 2 when the trailers are
            // numbered, which gives "002", "003" and "004".
            r.cInt = QStringLiteral("%1").arg(int(rodo.veicReboque.size()) + 2, 3, 10, QLatin1Char('0'));
            r.placa = texto(q.value(0)).toUpper();
            r.RENAVAM = texto(q.value(1));
            r.tara = parteInteira(q.value(2));
            r.capKG = parteInteira(q.value(3));
            r.capM3 = 0;
            r.tpCar = doisDigitos(qBound(0, inteiro(q.value(4)), 5));
            r.UF = texto(q.value(5)).toUpper();
            r.prop = dono;
            r.prop.RNTRC = texto(q.value(6));
            rodo.veicReboque.push_back(r);
        }
    }

    // --- toll vouchers and seals ----------------------------------------------------------------
    {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT CNPJ_FORN, CNPJ_PG, N_COMPRA, V_VALE_PED, TP_VALE_PED FROM MDFE_VALE_PEDAGIO "
                           "WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"),
            {ACodigo});
        while (q.next()) {
            // Stored as none, TAG, coupon, card, plate reading (0 to 4); the manifest knows TAG and
            // plate reading.
            const int tp = inteiro(q.value(4));
            // Types 2 and 3 stop the whole manifest, and the message names the purchase so that
            // the user can find the row. Types 1 and 4 become "01" and "04"; none (0) sends an
            // empty type.
            if (tp == 2 || tp == 3)
                recusar(QStringLiteral("O tipo de vale-pedágio da compra %1 não é aceito no MDFe: use TAG ou "
                                       "Leitura de placa (Complementos).")
                            .arg(texto(q.value(2))));
            rodo.disp.push_back({digitos(q.value(0)), digitos(q.value(1)), texto(q.value(2)),
                                 Currency::fromVariant(q.value(3)), tp == 1 || tp == 4 ? doisDigitos(tp) : QString()});
        }
    }
    {
        // TIPO 0 is the first entry of TComplementosMDFe::TiposLacre, the road seal. The other
        // kinds stored in the same table are left out here.
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT N_LACRE FROM MDFE_LACRES WHERE FK_MDFE_MASTER = ? AND TIPO = 0 ORDER BY CODIGO"),
            {ACodigo});
        while (q.next())
            if (!texto(q.value(0)).isEmpty()) rodo.lacRodo << texto(q.value(0));
    }

    // --- unloading cities: one per recipient city; a document without one goes to the final
    // destination ----------------------------------------------------------------------------------
    {
        // The LEFT JOIN keeps documents whose recipient is missing; their city reads as 0 and is
        // replaced by the destination below. With an inner join their keys would drop out of the
        // manifest.
        QSqlQuery q = FDados.Executa(QStringLiteral("SELECT D.CHAVE, T.ID_CIDADE, T.CIDADE, T.CNPJ FROM MDFE_DETALHE D "
                                                    "LEFT JOIN CTE_DESTINATARIO T ON T.CODIGO = D.FK_DESTINATARIO "
                                                    "WHERE D.FK_MDFE_MASTER = ? ORDER BY D.CODIGO"),
                                     {ACodigo});
        // Municipality code to position in infMunDescarga. A position stays valid when the list
        // grows, which a pointer to an element might not. Documents for cities A, B and A give two
        // entries, and the third key joins entry 0.
        std::map<int, size_t> porCidade;
        std::set<QString> autorizados;
        const int destino = inteiro(col("ID_DESTINO"));
        while (q.next()) {
            const QString chave = digitos(q.value(0));
            int cidade = inteiro(q.value(1));
            QString nome = texto(q.value(2));
            if (cidade <= 0) {
                cidade = destino;
                // The recipient's city name does not belong to the city put in its place, so it is
                // dropped and looked up again.
                nome.clear();
            }
            // Grouping uses the translated code, so two registry cities with the same IBGE code
            // share one entry, under the name met first.
            const int cMun = CodigoMunicipio(cidade);
            if (nome.isEmpty()) nome = NomeCidade(cidade);
            auto it = porCidade.find(cMun);
            if (it == porCidade.end()) {
                TMunDescargaMDFe md;
                md.cMunDescarga = cMun;
                md.xMunDescarga = nome;
                d.infMunDescarga.push_back(md);
                // The entry has just been appended, so its position is the size less one;
                // emplacing before push_back would store a wrong position.
                it = porCidade.emplace(cMun, d.infMunDescarga.size() - 1).first;
            }
            if (cte)
                d.infMunDescarga[it->second].infCTe << chave;
            else
                d.infMunDescarga[it->second].infNFe << chave;
            const QString cnpjDest = digitos(q.value(3));
            // insert().second is true only the first time a document is seen, so a recipient of
            // several documents is authorised once.
            if (!cnpjDest.isEmpty() && autorizados.insert(cnpjDest).second) d.autXML << cnpjDest;
        }
    }

    // --- insurers and contractor (CT-e manifests) ------------------------------------------------
    if (cte) {
        const QString contratante = digitos(col("CNPJ_RESPONSAVEL"));
        // Checked before the insurers are read, because the contractor is written both into the
        // insurers with respSeg 2 and into infContratante.
        if (contratante.isEmpty())
            recusar(QStringLiteral("Informe o CNPJ / CPF do Contratante antes de transmitir o MDFe."));
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT CODIGO, RESPONSAVEL, NOME, CNPJ, APOLICE FROM MDFE_SEGURADORA WHERE FK_MDFE = ? "
                           "ORDER BY CODIGO"),
            {ACodigo});
        // A responsible that is neither "Emitente" nor "Tomador" repeats the one of the row
        // before, starting from the issuer. Rows "Tomador", blank, "Emitente" give 2, 2, 1; a
        // blank first row gives 1.
        int anterior = 1;
        while (q.next()) {
            TSegMDFe s;
            const QString resp = texto(q.value(1));
            s.respSeg = resp.compare(QLatin1String("Emitente"), Qt::CaseInsensitive) == 0  ? 1
                        : resp.compare(QLatin1String("Tomador"), Qt::CaseInsensitive) == 0 ? 2
                                                                                           : anterior;
            anterior = s.respSeg;
            // The responsible named by respSeg: the issuer or the contractor.
            s.CNPJCPFResp = s.respSeg == 2 ? contratante : d.Emit.CNPJCPF;
            s.xSeg = texto(q.value(2));
            s.CNPJSeg = digitos(q.value(3));
            s.nApol = texto(q.value(4));
            QSqlQuery qa = FDados.Executa(
                QStringLiteral("SELECT AVERBACAO FROM MDFE_AVERBACAO WHERE FK_MDFE_SEGURADORA = ? ORDER BY CODIGO"),
                {q.value(0)});
            while (qa.next())
                if (!texto(qa.value(0)).isEmpty()) s.nAver << texto(qa.value(0));
            d.seg.push_back(s);
        }
        rodo.infContratante.push_back({QString(), contratante, QString()});
    }

    // --- predominant product ----------------------------------------------------------------------
    d.prodPred.tpCarga = mdfecodigos::TipoCarga(col("TIPO_CARGA"));
    d.prodPred.xProd = texto(col("PRODUTO_PREDOMINANTE"));
    d.prodPred.cEAN = texto(col("COD_BARRA"));
    d.prodPred.NCM = texto(col("NCM"));
    {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT ORIG_CEP, DEST_CEP FROM MDFE_LOTACAO WHERE FK_MDFE_MASTER = ?"), {ACodigo});
        // Only the first row is read.
        if (q.next()) {
            // A row without both postcodes is not a lotação.
            const QString o = cep(q.value(0)), de = cep(q.value(1));
            if (!o.isEmpty() && !de.isEmpty()) {
                d.prodPred.CEPCarrega = o;
                d.prodPred.CEPDescarrega = de;
            }
        }
    }

    // --- payments of the operation ----------------------------------------------------------------
    {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT CODIGO, X_NOME, CPF_CNPJ, ID_E_ESTRANGEIRO, V_CONTRATO, IND_ALTO_DESEMP, IND_PAG, "
                           "IND_ANTECIPA_ADIANT FROM MDFE_PAGTO WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"),
            {ACodigo});
        // Indexed by the stored component type, in the order of
        // TComplementosMDFe::TiposComponente. The last entry breaks the sequence: type 3 gives
        // "04", but type 4 gives "99", as does any type outside 0 to 4.
        static const char* const tipos[] = {"01", "02", "03", "04", "99"};
        while (q.next()) {
            TInfPagMDFe p;
            p.xNome = texto(q.value(1));
            p.CNPJCPF = digitos(q.value(2));
            p.idEstrangeiro = texto(q.value(3));
            p.vContrato = Currency::fromVariant(q.value(4));
            p.indAltoDesemp = texto(q.value(5)) == QLatin1String("S");
            // Only 1 counts as payment in instalments; null and other values become 0.
            p.indPag = inteiro(q.value(6)) == 1 ? 1 : 0;
            p.indAntecipaAdiant = texto(q.value(7)) == QLatin1String("S");
            QSqlQuery qc2 = FDados.Executa(
                QStringLiteral("SELECT TP_COMP, V_COMP, X_COMP FROM MDFE_PAGTO_COMP WHERE FK_MDFE_PAGTO = ? "
                               "ORDER BY CODIGO"),
                {q.value(0)});
            while (qc2.next()) {
                const int tp = inteiro(qc2.value(0));
                p.Comp.push_back({QString::fromLatin1(tp >= 0 && tp < 5 ? tipos[tp] : "99"),
                                  Currency::fromVariant(qc2.value(1)), texto(qc2.value(2))});
            }
            // The document holds one bank group per payment, so only the row with the lowest
            // CODIGO is taken. Without a row the group stays at its default.
            QSqlQuery qb = FDados.Executa(
                QStringLiteral("SELECT FIRST 1 COD_BANCO, COD_AGENCIA, CNPJ_IPEF, PIX FROM MDFE_PAGTO_BANCO "
                               "WHERE FK_MDFE_PAGTO = ? ORDER BY CODIGO"),
                {q.value(0)});
            if (qb.next())
                p.infBanc = {texto(qb.value(0)), texto(qb.value(1)), digitos(qb.value(2)), texto(qb.value(3))};
            rodo.infPag.push_back(p);
        }
    }

    // --- totals -----------------------------------------------------------------------------------
    const int qtd = inteiro(col("QTD_CTE"));
    if (cte)
        d.tot.qCTe = qtd;
    else
        d.tot.qNFe = qtd;
    d.tot.vCarga = Currency::fromVariant(col("VALOR_CARGA"));
    d.tot.cUnid = mdfecodigos::UnidadeCarga(texto(col("UNIDADE_CARGA")));
    // The last check that can refuse the filling on stored values. Stored "1" has become "01"
    // here, while M3, UNIDADE, LITROS, MMBTU and blank have become empty.
    if (d.tot.cUnid.isEmpty())
        recusar(QStringLiteral("A Unidade de Carga do MDFe deve ser 01 - KG ou 02 - TON (Totais)."));
    d.tot.qCarga = Currency::fromVariant(col("QTD_CARGA"));

    // --- technical responsible --------------------------------------------------------------------
    if (texto(emp("RESPONSAVEL_TECNICO")) == QLatin1String("S")) {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT FIRST 1 CNPJ, NOME, EMAIL, TELEFONE FROM RESPONSAVEL_TECNICO ORDER BY CODIGO"));
        if (q.next()) d.infRespTec = {digitos(q.value(0)), texto(q.value(1)), texto(q.value(2)), digitos(q.value(3))};
    }

    d.infCpl = texto(col("INFCPL"));
    d.infAdFisco = texto(col("INFADFISCO"));

    TManifestoMDFe& novo = FiscMDFe.Adicionar();
    // Replaces the new entry's whole document, so a value set on it between Adicionar and this
    // line would be lost.
    novo.MDFe() = d;
    return novo;
}

// Without a positive COD_IBGE the registry code is itself taken as the municipality code. Loading
// and unloading cities both pass through here, and the grouping of the unloading cities relies on
// it.
int TdmMDFe::CodigoMunicipio(int ACidade)
{
    // The IBGE code of the city when the registry holds it apart from the code.
    const int ibge = inteiro(FDados.Valor(QStringLiteral("SELECT COD_IBGE FROM CIDADE WHERE CODIGO = ?"), {ACidade}));
    return ibge > 0 ? ibge : ACidade;
}

QString TdmMDFe::NomeCidade(int ACidade)
{
    return texto(FDados.Valor(QStringLiteral("SELECT DESCRICAO FROM CIDADE WHERE CODIGO = ?"), {ACidade}));
}
