#pragma once
#include "common/base/Currency.h"
#include "payments/pix/FiscPixException.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Schema objects of the PIX API: one way to empty, copy, write to and read from JSON every
// object that travels. Member order of written JSON follows the order fields are declared.
using TFiscJson = nlohmann::ordered_json;

// Something a schema writes into / reads from its JSON object: a field, a child object, a list.
class TFiscPIXMembro
{
public:
    virtual ~TFiscPIXMembro() = default;
    virtual std::string NomeMembro() const = 0;
    virtual void LimparMembro() = 0;
    virtual bool MembroVazio() const = 0;
    virtual void EscreverMembro(TFiscJson& alvo) const = 0;
    virtual void LerMembro(const TFiscJson& origem) = 0;
};

class TFiscPIXSchema : public TFiscPIXMembro
{
public:
    explicit TFiscPIXSchema(const QString& objectName = QString());
    ~TFiscPIXSchema() override = default;
    TFiscPIXSchema(const TFiscPIXSchema&) = delete;
    TFiscPIXSchema& operator=(const TFiscPIXSchema&) = delete;

    bool IsBacen() const { return fIsBacen; }
    virtual void SetIsBacen(bool v) { fIsBacen = v; }
    const QString& ObjectName() const { return fpObjectName; }

    QString AsJSON() const { return GetAsJSON(); }
    void SetAsJSON(const QString& json) { SetAsJSONTexto(json); }
    virtual QString GetAsJSON() const;
    virtual void SetAsJSONTexto(const QString& json);

    // Nothing is written (not even the member) when the object is empty.
    void WriteToJSon(TFiscJson& obj) const;
    // Clear, then read; a missing member reads as an empty object.
    void ReadFromJSon(const TFiscJson& obj);

    virtual void Clear();
    virtual bool IsEmpty() const { return false; }
    virtual void AssignSchema(const TFiscPIXSchema& source);
    // Name of the concrete class, for the messages.
    virtual QString NomeClasse() const { return QStringLiteral("TFiscPIXSchema"); }

    std::string NomeMembro() const override { return fpObjectName.toStdString(); }
    void LimparMembro() override { Clear(); }
    bool MembroVazio() const override { return IsEmpty(); }
    void EscreverMembro(TFiscJson& alvo) const override { WriteToJSon(alvo); }
    void LerMembro(const TFiscJson& origem) override { ReadFromJSon(origem); }

protected:
    virtual void DoWriteToJSon(TFiscJson& obj) const;
    virtual void DoReadFromJSon(const TFiscJson& obj);
    [[noreturn]] void naoImplementado(const char* metodo) const;

    bool fIsBacen = false;
    QString fpObjectName;
};

// A schema made of declared members. Members the class does not declare are kept as they
// came and written back, so an answer survives a read and a write whole.
class TFiscPIXSchemaCampos : public TFiscPIXSchema
{
public:
    using TFiscPIXSchema::TFiscPIXSchema;

    void Clear() override;
    bool IsEmpty() const override;
    void AssignSchema(const TFiscPIXSchema& source) override;
    void SetIsBacen(bool v) override;

    // Declares a member (fields, children and lists declare themselves on construction).
    void registrar(TFiscPIXMembro* m) { fMembros.push_back(m); }

    // Members read that the class does not declare (a JSON object).
    const TFiscJson& Extras() const { return fExtras; }
    TFiscJson& Extras() { return fExtras; }

protected:
    void DoWriteToJSon(TFiscJson& obj) const override;
    void DoReadFromJSon(const TFiscJson& obj) override;

private:
    std::vector<TFiscPIXMembro*> fMembros;
    TFiscJson fExtras = TFiscJson::object();
};

// A JSON object without declared fields (resources the program only passes along).
class TFiscPIXSchemaJSON : public TFiscPIXSchemaCampos
{
public:
    using TFiscPIXSchemaCampos::TFiscPIXSchemaCampos;
    QString NomeClasse() const override { return QStringLiteral("TFiscPIXSchemaJSON"); }
    TFiscJson& Json() { return Extras(); }
    const TFiscJson& Json() const { return Extras(); }
};

// ---- fields ------------------------------------------------------------------------------

class TFiscPIXCampo : public TFiscPIXMembro
{
public:
    TFiscPIXCampo(TFiscPIXSchemaCampos* dono, const char* nome);
    std::string NomeMembro() const override { return fNome; }

private:
    std::string fNome;
};

// Text: written when not empty.
class TFiscPIXTexto : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXTexto& operator=(const QString& v)
    {
        fValor = v;
        return *this;
    }
    const QString& valor() const { return fValor; }
    operator QString() const { return fValor; }
    bool isEmpty() const { return fValor.isEmpty(); }
    void LimparMembro() override { fValor.clear(); }
    bool MembroVazio() const override { return fValor.isEmpty(); }
    void EscreverMembro(TFiscJson& alvo) const override;
    void LerMembro(const TFiscJson& origem) override;

private:
    QString fValor;
};

// An identifier that, set in a schema whose IsBacen is true, is checked against the central
// bank's rules (the check's text is raised). Values read from JSON are taken as they come.
class TFiscPIXIdentificador : public TFiscPIXTexto
{
public:
    using Verificador = QString (*)(const QString&);
    TFiscPIXIdentificador(TFiscPIXSchemaCampos* dono, const char* nome, Verificador verificar)
        : TFiscPIXTexto(dono, nome), fDono(dono), fVerificar(verificar)
    {}
    TFiscPIXIdentificador& operator=(const QString& v);

private:
    TFiscPIXSchemaCampos* fDono;
    Verificador fVerificar;
};

// The central bank's checks of a charge's txid (26 to 35 letters and digits) and of an
// end-to-end id (32 letters and digits).
QString FiscPIXVerificarTxIdCobranca(const QString& txid);
QString FiscPIXVerificarEndToEndId(const QString& e2eid);

// Integer: written when set (0 included).
class TFiscPIXInteiro : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXInteiro& operator=(qint64 v)
    {
        fValor = v;
        return *this;
    }
    qint64 valor() const { return fValor.value_or(0); }
    bool definido() const { return fValor.has_value(); }
    void LimparMembro() override { fValor.reset(); }
    bool MembroVazio() const override { return !fValor; }
    void EscreverMembro(TFiscJson& alvo) const override;
    void LerMembro(const TFiscJson& origem) override;

private:
    std::optional<qint64> fValor;
};

class TFiscPIXBooleano : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXBooleano& operator=(bool v)
    {
        fValor = v;
        return *this;
    }
    bool valor() const { return fValor.value_or(false); }
    void LimparMembro() override { fValor.reset(); }
    bool MembroVazio() const override { return !fValor; }
    void EscreverMembro(TFiscJson& alvo) const override;
    void LerMembro(const TFiscJson& origem) override;

private:
    std::optional<bool> fValor;
};

// Money: a text with two decimals ("37.00"), written when set (0.00 included).
class TFiscPIXValor : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXValor& operator=(const Currency& v)
    {
        fValor = v;
        return *this;
    }
    Currency valor() const { return fValor.value_or(Currency()); }
    bool definido() const { return fValor.has_value(); }
    void LimparMembro() override { fValor.reset(); }
    bool MembroVazio() const override { return !fValor; }
    void EscreverMembro(TFiscJson& alvo) const override;
    void LerMembro(const TFiscJson& origem) override;

private:
    std::optional<Currency> fValor;
};

// Date and time: read into local time, written in UTC ("2020-09-09T20:15:00.358Z").
class TFiscPIXDataHora : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXDataHora& operator=(const QDateTime& v)
    {
        fValor = v;
        return *this;
    }
    const QDateTime& valor() const { return fValor; }
    void LimparMembro() override { fValor = QDateTime(); }
    bool MembroVazio() const override { return !fValor.isValid(); }
    void EscreverMembro(TFiscJson& alvo) const override;
    void LerMembro(const TFiscJson& origem) override;

private:
    QDateTime fValor;
};

// Date "yyyy-MM-dd".
class TFiscPIXData : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXData& operator=(const QDate& v)
    {
        fValor = v;
        return *this;
    }
    const QDate& valor() const { return fValor; }
    void LimparMembro() override { fValor = QDate(); }
    bool MembroVazio() const override { return !fValor.isValid(); }
    void EscreverMembro(TFiscJson& alvo) const override;
    void LerMembro(const TFiscJson& origem) override;

private:
    QDate fValor;
};

// An enumeration of FiscPIXTipos.h, travelling as its API text.
template <typename E, QString (*ParaTexto)(E), E (*DeTexto)(const QString&)>
class TFiscPIXEnum : public TFiscPIXCampo
{
public:
    using TFiscPIXCampo::TFiscPIXCampo;
    TFiscPIXEnum& operator=(E v)
    {
        fValor = v;
        return *this;
    }
    E valor() const { return fValor; }
    operator E() const { return fValor; }
    void LimparMembro() override { fValor = E(0); }
    bool MembroVazio() const override { return fValor == E(0); }
    void EscreverMembro(TFiscJson& alvo) const override
    {
        if (fValor != E(0)) alvo[NomeMembro()] = ParaTexto(fValor).toStdString();
    }
    void LerMembro(const TFiscJson& origem) override
    {
        auto it = origem.find(NomeMembro());
        fValor = it != origem.end() && it->is_string()
                     ? DeTexto(QString::fromStdString(it->template get<std::string>()))
                     : E(0);
    }

private:
    E fValor = E(0);
};

// ---- lists -------------------------------------------------------------------------------

class TFiscPIXSchemaArray : public TFiscPIXMembro
{
public:
    explicit TFiscPIXSchemaArray(const QString& arrayName) : fpArrayName(arrayName) {}
    ~TFiscPIXSchemaArray() override = default;
    TFiscPIXSchemaArray(const TFiscPIXSchemaArray&) = delete;
    TFiscPIXSchemaArray& operator=(const TFiscPIXSchemaArray&) = delete;

    const QString& ArrayName() const { return fpArrayName; }
    virtual void Clear() { fItens.clear(); }
    virtual TFiscPIXSchema* NewSchema();
    virtual bool IsEmpty() const { return fItens.empty(); }
    virtual void Assign(const TFiscPIXSchemaArray& source);
    // Nothing (no member at all) when there are no items.
    virtual void WriteToJSon(TFiscJson& obj) const;
    virtual void ReadFromJSon(const TFiscJson& obj);
    QString AsJSON() const;
    void SetAsJSON(const QString& json);

    int Count() const { return int(fItens.size()); }
    TFiscPIXSchema* Item(int i) const { return fItens.at(size_t(i)).get(); }
    void Remover(int i) { fItens.erase(fItens.begin() + i); }

    std::string NomeMembro() const override { return fpArrayName.toStdString(); }
    void LimparMembro() override { Clear(); }
    bool MembroVazio() const override { return IsEmpty(); }
    void EscreverMembro(TFiscJson& alvo) const override { WriteToJSon(alvo); }
    void LerMembro(const TFiscJson& origem) override { ReadFromJSon(origem); }

protected:
    TFiscPIXSchema* adicionar(std::unique_ptr<TFiscPIXSchema> s);

    QString fpArrayName;
    std::vector<std::unique_ptr<TFiscPIXSchema>> fItens;
};

// A list of one concrete schema class.
template <typename T>
class TFiscPIXLista : public TFiscPIXSchemaArray
{
public:
    TFiscPIXLista(TFiscPIXSchemaCampos* dono, const QString& nome) : TFiscPIXSchemaArray(nome)
    {
        dono->registrar(this);
    }
    explicit TFiscPIXLista(const QString& nome) : TFiscPIXSchemaArray(nome) {}
    T* New() { return static_cast<T*>(NewSchema()); }
    TFiscPIXSchema* NewSchema() override { return adicionar(std::make_unique<T>(QString())); }
    T& operator[](int i) const { return *static_cast<T*>(Item(i)); }
};

// A child object declared as a member of its parent schema.
template <typename T>
class TFiscPIXFilho : public T
{
public:
    TFiscPIXFilho(TFiscPIXSchemaCampos* dono, const char* nome) : T(QString::fromLatin1(nome))
    {
        dono->registrar(this);
    }
};
