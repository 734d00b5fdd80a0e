#!/usr/bin/env python3
"""Checks the JSON document on standard input against a JSON Schema file (docs/schema): every
violation the validator finds, and every object whose keys are out of the order its "properties"
list them in (the order is part of the answers, and the schema language cannot state it).

usage: validateAnswer.py SCHEMA   exit status 0 when the document fits, 1 with the violations on
                                  standard error otherwise
"""
import json
import sys

import jsonschema


def resolve(schema, root):
    ref = schema.get("$ref")
    if ref:
        prefix = "#/$defs/"
        if not ref.startswith(prefix):
            raise SystemExit(f"validateAnswer: unsupported reference {ref}")
        return root["$defs"][ref[len(prefix):]]
    return schema


def order_violations(instance, schema, root, path):
    schema = resolve(schema, root)
    if instance is None:
        return []
    for branch in schema.get("anyOf", []):
        if branch.get("type") != "null":
            return order_violations(instance, branch, root, path)
    found = []
    if isinstance(instance, dict):
        properties = schema.get("properties", {})
        listed = [key for key in properties if key in instance]
        present = [key for key in instance if key in properties]
        if present != listed:
            found.append(f"{path or '(root)'}: keys {present}, expected in the order {listed}")
        for key, value in instance.items():
            sub = properties.get(key, schema.get("additionalProperties"))
            if isinstance(sub, dict):
                found += order_violations(value, sub, root, f"{path}/{key}")
    elif isinstance(instance, list) and isinstance(schema.get("items"), dict):
        for i, value in enumerate(instance):
            found += order_violations(value, schema["items"], root, f"{path}/{i}")
    return found


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    document = json.load(sys.stdin)
    validator = jsonschema.validators.validator_for(schema)
    validator.check_schema(schema)
    problems = [
        f"/{'/'.join(map(str, e.absolute_path))}: {e.message}"
        for e in validator(schema).iter_errors(document)
    ]
    problems += order_violations(document, schema, schema, "")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
